// Texts the plots place by measuring them: the captions of long file names, which must not cover
// an axis or a label and must stay inside the picture, and the counts of a distribution whose bars
// stand close together, which must not lie on a neighbouring bar or on each other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "views/distribution_plot.h"
#include "views/plot_frame.h"
#include "views/plot_window_plot.h"
#include "views/recording_canvas.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

// A surface that knows its font: every character 7 pixels wide, lines 13 pixels high.
class MeasuringCanvas : public RecordingCanvas {
public:
    // Widths must follow characters, not bytes, because the file names in these tests contain
    // umlauts. ink() repeats the 105 and 195, so the numbers have to be changed together.
    double text_width(const std::string& t) const override { return 105.0 * static_cast<double>(chars(t)); }
    double text_height() const override { return 195; }
    // Counts the characters of a UTF-8 text by skipping continuation bytes, those whose top two
    // bits are 10. "Kühe_" has six bytes, of which the second byte of the ü is skipped, and so
    // counts as 5.
    static std::size_t chars(const std::string& t) {
        std::size_t n = 0;
        for (unsigned char ch : t) n += (ch & 0xC0) != 0x80;
        return n;
    }
};

// y grows downwards, so top is the smaller number. The comparisons are strict: rectangles that
// share an edge do not meet, and text lines exactly 195 apart count as separate.
struct Rect {
    double left, top, right, bottom;
    bool meets(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// A text's position is its top left corner. The rectangle covers the full line height, not the
// shape of the letters.
Rect ink(const Op& text) {
    return {text.x1, text.y1, text.x1 + 105.0 * static_cast<double>(MeasuringCanvas::chars(text.text)), text.y1 + 195};
}

// A blank at a break is dropped, while a separator stays at the end of its line: "total plot /"
// fills its 12 characters exactly. "Rückstand_" is 10 characters but 11 bytes, so it fits only
// when characters are measured. A word with no place to break is cut at the width, 16 letters into
// 5, 5, 5 and 1.
TEST(WrapToWidth, BreaksAfterABlankOrASeparatorElseBetweenCharacters) {
    MeasuringCanvas c;
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 1050, {"short"}},
        {"total plot / dataset: a.zev", 105 * 12, {"total plot /", "dataset:", "a.zev"}},
        {"Rückstand_Kühe_Öl.zev", 105 * 10, {"Rückstand_", "Kühe_", "Öl.zev"}},
        {"abcdefghijklmnop", 105 * 5, {"abcde", "fghij", "klmno", "p"}},
    };
    for (const Case& k : cases) {
        const auto lines = wrap_to_width(c, k.text, k.width);
        EXPECT_EQ(lines, k.lines) << k.text;
        for (const std::string& l : lines) EXPECT_LE(c.text_width(l), k.width) << k.text;
    }
    // A canvas that cannot measure keeps the text whole.
    RecordingCanvas blind;
    EXPECT_EQ(wrap_to_width(blind, "abcdefghijklmnop", 105), std::vector<std::string>{"abcdefghijklmnop"});
}

// The names have 9, 44 and 204 characters, from one that fits easily to one needing many lines.
// The y-axis text is tried both empty and set, since it is one more label the caption has to
// avoid.
TEST(PlotWindowCaptions, ALongNameNeverCoversTheYAxisOrItsLabelsAndStaysInThePicture) {
    const std::string names[] = {"short.zev", std::string(40, 'k') + ".zev", std::string(200, 'x') + ".zev"};
    for (const std::string& name : names) {
        for (const std::string y_text : {std::string(), std::string("concentration (ug/kg)")}) {
            auto s = DatasetBuilder().name(name).mrl(1).animal({{10, {5}}, {20, {1}}}).session();
            s->settings.tmax = 50;
            s->settings.scale_cmax = 3;
            s->shell.plot_mode = 1;
            s->shell.method_text = "TTSC";
            s->shell.text_y_axis = y_text;
            MeasuringCanvas c;
            c.set_font(8.25, true);
            RecordingUi ui;
            draw_plot_window(*s, c, ui);
            // The number of operations before the captions are drawn divides the list: texts
            // before this index belong to the plot, later ones to the captions. The plot must
            // therefore be drawn first, on the same canvas.
            const std::size_t first_caption = c.ops().size();
            draw_plot_window_captions(*s, c);
            std::vector<Rect> others;
            for (std::size_t i = 0; i < first_caption; ++i)
                if (c.ops()[i].kind == Kind::text && !c.ops()[i].text.empty()) others.push_back(ink(c.ops()[i]));
            std::vector<Rect> captions;
            for (std::size_t i = first_caption; i < c.ops().size(); ++i)
                if (c.ops()[i].kind == Kind::text) captions.push_back(ink(c.ops()[i]));
            ASSERT_GE(captions.size(), 1u) << name;
            for (const Rect& r : captions) {
                EXPECT_GE(r.left, 1000) << name << ": over the y-axis";
                EXPECT_LE(r.right, plot_window_width) << name << ": off the picture";
                for (const Rect& o : others) EXPECT_FALSE(r.meets(o)) << name << ": over a label";
                // Both loops run over the same vector, so comparing addresses skips a line's
                // comparison with itself.
                for (const Rect& o : captions)
                    if (&o != &r) EXPECT_FALSE(r.meets(o)) << name << ": caption lines on each other";
            }
        }
    }
}

// At 105 twips a character the 154 characters of the name need 16170 twips, so it has to continue
// on further lines. Each line must start exactly one text height below the one before.
TEST(DistributionCaptions, ALongNameContinuesOnTheLinesBelowWithinThePicture) {
    DatasetBuilder b;
    b.name(std::string(150, 'n') + ".zev").times({12, 24}).concs({100, 1});
    auto s = b.session();
    MeasuringCanvas c;
    draw_distribution_captions(*s, c);
    const auto texts = c.ops_of(Kind::text);
    ASSERT_GE(texts.size(), 2u);
    for (const Op& t : texts) EXPECT_LE(ink(t).right, distribution_picture_width - 120);
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_DOUBLE_EQ(texts[i].y1, texts[i - 1].y1 + 195);
}

TEST(DistributionPlot, CountsOfBarsStandingCloseNeverLieOnANeighbouringBarOrEachOther) {
    // Twenty groups of 1 to 4 animals, a few hours apart on an axis of some 300 hours.
    std::vector<double> times;
    // Group g has g % 4 + 1 animals, so the twenty groups hold 5 * (1 + 2 + 3 + 4) = 50 in all,
    // just the number the loops below allow. The times run from 100 to 166.5.
    for (int g = 0; g < 20; ++g)
        for (int n = 0; n <= g % 4; ++n) times.push_back(100 + 3.5 * g);
    DatasetBuilder b;
    b.times({12, 24});
    for (std::size_t i = 0; i < times.size() && i < 50; ++i) b.concs({100, 1});
    auto s = b.session();
    // The distribution is built from these stored times, which is why all animals can share the
    // same concentrations. The accessor counts from 1, the vector from 0.
    for (std::size_t i = 0; i < times.size() && i < 50; ++i) s->ttsc.safe_time_at_mrl(static_cast<int>(i) + 1) = times[i];

    MeasuringCanvas c;
    draw_distribution_plot(distribution_table(*s), c);
    std::vector<Rect> bars;
    for (const Op& o : c.ops_of(Kind::box)) bars.push_back({o.x1, o.y1, o.x2, o.y2});
    ASSERT_GE(bars.size(), 10u);
    std::vector<Rect> counts;
    for (const Op& t : c.ops_of(Kind::text)) {
        // Picks the counts out of all texts: digits and blanks only, and above y = 5200, which
        // leaves out the numbers along the time axis.
        if (t.text.find_first_not_of(" 0123456789") != std::string::npos || t.y1 >= 5200) continue;
        counts.push_back(ink(t));
    }
    ASSERT_EQ(counts.size(), bars.size()) << "every bar keeps its count";
    // Count i is taken to belong to bar i, so both must be drawn in the same order of bars. Each
    // pair of counts is compared once, and a count may rest on the top edge of its bar.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        for (const Rect& bar : bars) EXPECT_FALSE(counts[i].meets(bar)) << "count " << i << " lies on a bar";
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(counts[i].meets(counts[j])) << "counts " << i << ", " << j;
        // Above its own bar, centred on it.
        EXPECT_NEAR((counts[i].left + counts[i].right) / 2, (bars[i].left + bars[i].right) / 2, 1e-9);
        EXPECT_LE(counts[i].bottom, bars[i].top);
    }
}

}  // namespace
}  // namespace clearance
