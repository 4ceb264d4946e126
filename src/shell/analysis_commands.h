#pragma once

#include <functional>

#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/ttsc.h"
#include "model/method_options.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// The options a method runs under: the main window's check boxes and the Set commands' settings.
MethodOptions method_options(const Session& s);

// The Analysis menu. Each command copies the check boxes and settings into the options, runs the
// method and stores its result in the Session: the records, the withdrawal-time and method boxes'
// texts, wt_result, use_monotonic/use_lognormal and plot_ready. A run refused by a check leaves
// the method box empty. The caller redraws the main plot.
void ttsc_command(Session& s, Ui& ui);
void tsc_command(Session& s, Ui& ui);
void scpm_command(Session& s, Ui& ui);
void sclr_command(Session& s, Ui& ui);

// Runs one method command of the Analysis menu (ttsc, tsc, scpm or sclr). True when the run went
// past its input checks and so ends by drawing the main plot afresh; false when a check refused it
// (the plot stays).
bool analysis_menu_command(Method method, Session& s, Ui& ui);

// Analysis > "Total Analysis": a stored table is reused while it is valid. The check boxes end as
// the last variant left them. after_run is called after every single-method run, so the main
// window can redraw its plot. Returns true when the overview is to be shown (false when a check
// refused the command).
bool total_analysis_command(Session& s, Ui& ui, const std::function<void()>& after_run = {});

// How a result reaches the Session, as the commands above store it.
void store_ttsc_result(Session& s, const TtscResult& r, const MethodOptions& o);
void store_scpm_result(Session& s, const ScpmResult& r, const MethodOptions& o);
void store_sclr_result(Session& s, const SclrResult& r);

}  // namespace clearance
