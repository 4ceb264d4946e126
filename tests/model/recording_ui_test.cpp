#include <gtest/gtest.h>

#include "model/recording_ui.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

TEST(RecordingUi, AnswersDefaultsAndRecordsInOrder) {
    RecordingUi ui;
    ui.status("a");
    ui.message("m", program_message, MessageIcon::question);
    EXPECT_TRUE(ui.ask_ok_cancel("q", "t", MessageIcon::none));
    EXPECT_EQ(ui.input("p", "t", "12"), "12");
    // A wrong count must end the test here, since the next check indexes the first entry.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].title, "program-message");
    EXPECT_EQ(ui.status_texts(), std::vector<std::string>{"a"});
}

TEST(ScriptedUi, CancelIsTheEmptyAnswer) {
    testing::ScriptedUi ui;
    // Replies are used up in this order, one per prompt below, leaving zero.
    ui.answer("7").cancel().no();
    EXPECT_EQ(ui.input("p", "t", "1"), "7");
    EXPECT_EQ(ui.input("p", "t", "1"), "");
    EXPECT_FALSE(ui.ask_yes_no("sure?", "", MessageIcon::none));
    EXPECT_EQ(ui.unanswered(), 0u);
}

}  // namespace
}  // namespace clearance
