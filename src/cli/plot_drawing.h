#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/recording_ui.h"
#include "model/session.h"
#include "views/canvas.h"

namespace clearance::cli {

// A picture of one kind: its size, its background and the drawing code of its window, run on the
// file's own canvas. That canvas measures its texts, so the labels are thinned and the captions
// wrapped as in the picture the window saves: the same code on the same kind of canvas gives the
// same file.
struct Drawing {
    std::function<void(Canvas&)> draw;
    double width = 0;
    double height = 0;
    int background = palette::white;
    std::string title;
};

// The picture of one kind (main, total, individual with its animal as typed, distribution or
// detailed), as its window would draw it; the drawing code reads s and ui, which must outlive it.
// False (with the refusal in ui) when the window would not open for these records.
bool prepare_plot_kind(Session& s, RecordingUi& ui, const std::string& kind, const std::optional<std::string>& animal,
                       Drawing& d);

}  // namespace clearance::cli
