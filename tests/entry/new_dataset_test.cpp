#include "entry/new_dataset.h"

#include <gtest/gtest.h>

#include "entry/entry_progress.h"

namespace clearance {
namespace {

TEST(NewDataset, ResetsFlagsCountsAndDisplaySettings) {
    Session s;
    Dataset& ds = s.dataset;
    ds.ntot = 2;
    ds.mrl = 40;
    ds.n_samples(1) = 3;
    ds.n_samples(50) = 7;
    ds.n_repl(1, 2) = 2;
    ds.sample_conc(1, 2, 2) = 310;
    ds.sample_time(50, 7, 1) = 96;
    ds.data_path = "/data/old.zev";
    s.entry.adding_animals = 1;
    s.entry.editor_from_entry = 1;
    s.settings.tmax = 200;
    s.settings.scale_cmax = 4;
    s.settings.animals_per_tank = 5;
    s.shell.text_x_axis = "hours";
    s.shell.text_y_axis = "ug/kg";
    s.shell.text_centre = "study";

    PanelTexts panel = begin_new_dataset(s);

    EXPECT_EQ(s.entry.adding_animals, 0);
    EXPECT_EQ(s.entry.new_dataset_pending, 1);
    EXPECT_EQ(s.entry.editor_from_entry, 0);
    EXPECT_EQ(ds.n_samples(1), 0);
    EXPECT_EQ(ds.n_samples(50), 0);
    // No value of the previous dataset is left for an animal that is never typed in.
    EXPECT_EQ(ds.sample_conc(1, 2, 2), 0);
    EXPECT_EQ(ds.sample_time(50, 7, 1), 0);
    EXPECT_EQ(ds.n_repl(1, 2), 0);
    EXPECT_EQ(s.settings.tmax, 50);
    EXPECT_EQ(s.settings.scale_cmax, 3);
    EXPECT_EQ(s.settings.animals_per_tank, 5);
    EXPECT_EQ(s.shell.text_x_axis, "");
    EXPECT_EQ(s.shell.text_y_axis, "");
    EXPECT_EQ(s.shell.text_centre, "");
    // The header is reset by the general parameters dialog. The new dataset has no file until it
    // is saved, so no save can go to the file open before.
    EXPECT_EQ(ds.mrl, 40);
    EXPECT_EQ(ds.data_path, "");
    EXPECT_EQ(ds.data_name, "");

    EXPECT_EQ(panel.dataset, "");
    EXPECT_EQ(panel.exp_no, "");
    EXPECT_EQ(panel.date, "");
    EXPECT_EQ(panel.species, "");
    EXPECT_EQ(panel.mrl, "");
    EXPECT_EQ(panel.loq, "");
    EXPECT_EQ(panel.cv_method, "");
    EXPECT_EQ(panel.ntot, "0");
    EXPECT_EQ(panel.animals_per_tank, "1");
}

TEST(EntryInProgress, FlagsTable) {
    struct Case {
        int new_dataset_pending;
        int editor_from_entry;
        bool in_progress;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const auto& c : cases) {
        Session s;
        s.entry.new_dataset_pending = c.new_dataset_pending;
        s.entry.editor_from_entry = c.editor_from_entry;
        EXPECT_EQ(entry_in_progress(s), c.in_progress) << c.new_dataset_pending << c.editor_from_entry;
    }
}

TEST(EntryInProgress, FromNewDataFileOn) {
    Session s;
    EXPECT_FALSE(entry_in_progress(s));
    begin_new_dataset(s);
    EXPECT_TRUE(entry_in_progress(s));
}

}  // namespace
}  // namespace clearance
