#include "shell/settings_commands.h"

#include <cmath>
#include <cstdlib>

#include "text/number_reader.h"
#include "text/number_format.h"
#include "entry/entry_messages.h"
#include "model/shared_messages.h"

namespace clearance {
namespace {

void invalidate_result(Session& s) {
    s.shell.blank_wt_text();
    s.shell.total_done = 0;
}

void refuse(Ui& ui, const std::string& text) { ui.message(text, program_message, MessageIcon::question); }

// A plain number read as strtod reads it, without the decimal comma: the log-Cmax box takes it so.
// A text that is not a number gives nothing, so it can never change the scale; a number too large
// for a double is refused in so many words.
bool plain_value(const std::string& text, double& out, Ui& ui) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin || std::isnan(v)) return false;
    if (!std::isfinite(v)) {
        refuse(ui, invalid_number_message);
        return false;
    }
    out = v;
    return true;
}

// parse_number; a value too large for a double is no usable answer and is refused as every box
// refuses it.
bool typed_value(const std::string& text, double& out, Ui& ui) {
    ParsedNumber p = parse_number_checked(text);
    if (!p.finite) {
        refuse(ui, invalid_number_message);
        return false;
    }
    out = p.value;
    return true;
}

// A value given as a number rather than typed: what typed_value lets through.
bool given_value(double v, Ui& ui) {
    if (std::isfinite(v)) return true;
    refuse(ui, invalid_number_message);
    return false;
}

// What each command does with the number its box was answered with, after its resets.
SettingResult store_tmax(Session& s, double v) {
    SettingResult r;
    if (v < 10) return r;
    s.settings.tmax = v;
    r.redraw_plot = s.shell.plot_ready == 1;
    return r;
}

SettingResult store_scale_cmax(Session& s, double v, Ui& ui) {
    SettingResult r;
    v = std::floor(v);
    if (v <= 0) {
        refuse(ui, "log Cmax must be >0!!!");
        return r;
    }
    // The top of the axis, 10 to that power, must itself be a number.
    if (!std::isfinite(std::pow(10.0, v))) {
        refuse(ui, invalid_number_message);
        return r;
    }
    s.settings.scale_cmax = v;
    r.redraw_plot = s.shell.plot_ready == 1;
    return r;
}

SettingResult store_mrl(Session& s, double v) {
    SettingResult r;
    s.dataset.mrl = v;
    // The box shows the MRL the methods will read, also one they refuse ("set an MRL!!!").
    r.box_changed = true;
    r.box_text = blank_led_number(v);
    return r;
}

void reset_for_loq(Session& s) {
    s.shell.blank_wt_text();
    s.sclr.sclr_fitted = -1;
    s.shell.total_done = 0;
}

SettingResult store_loq(Session& s, double v, Ui& ui) {
    SettingResult r;
    s.dataset.loq = v;
    if (v <= 0) {
        refuse(ui, "LOQ must be >0!!!");
        return r;
    }
    r.box_changed = true;
    r.box_text = blank_led_number(v);
    return r;
}

SettingResult store_cv_method(Session& s, double v, Ui& ui) {
    SettingResult r;
    s.dataset.cv_method = v;
    if (v > 0) {
        r.box_changed = true;
        r.box_text = blank_led_number(v);
    } else {
        refuse(ui, "CV-method must be >0!!!");
    }
    return r;
}

// The CV is computed from the replicates of duplicate and triplicate data; the command refuses.
bool cv_method_settable(const Session& s, Ui& ui) {
    if (s.dataset.repl <= 1) return true;
    refuse(ui, "CV-method is automatically calculated!!!");
    return false;
}

SettingResult store_animals_per_tank(Session& s, double v, Ui& ui) {
    SettingResult r;
    if (std::floor(v) <= 0) {
        refuse(ui, "Number Animals/tank must be >1 !!!");
        return r;
    }
    s.settings.animals_per_tank = std::floor(v);
    r.box_changed = true;
    r.box_text = blank_led_number(s.settings.animals_per_tank);
    return r;
}

}  // namespace

SettingResult set_tmax(Session& s, Ui& ui) {
    std::string answer = ui.input("enter Tmax (minimum value 10)", "", plain_number(s.settings.tmax));
    double v = 0;
    if (answer.empty() || !typed_value(answer, v, ui)) return {};
    return store_tmax(s, v);
}

SettingResult set_tmax_to(Session& s, double v, Ui& ui) {
    if (!given_value(v, ui)) return {};
    return store_tmax(s, v);
}

SettingResult set_scale_cmax(Session& s, Ui& ui) {
    std::string answer = ui.input("enter log Cmax", "", plain_number(s.settings.scale_cmax));
    double v = 0;
    if (answer.empty() || !plain_value(answer, v, ui)) return {};
    return store_scale_cmax(s, v, ui);
}

SettingResult set_scale_cmax_to(Session& s, double v, Ui& ui) {
    // As a typed text that is no number, a value that is none changes nothing and says nothing.
    if (std::isnan(v) || !given_value(v, ui)) return {};
    return store_scale_cmax(s, v, ui);
}

SettingResult set_mrl(Session& s, Ui& ui) {
    invalidate_result(s);
    std::string answer = ui.input("enter MRL(must be >0)", "", plain_number(s.dataset.mrl));
    double v = 0;
    if (answer.empty() || !typed_value(answer, v, ui)) return {};
    return store_mrl(s, v);
}

SettingResult set_mrl_to(Session& s, double v, Ui& ui) {
    invalidate_result(s);
    if (!given_value(v, ui)) return {};
    return store_mrl(s, v);
}

SettingResult set_loq(Session& s, Ui& ui) {
    reset_for_loq(s);
    std::string answer = ui.input("enter LOQ (must be >0)", "", plain_number(s.dataset.loq));
    double v = 0;
    if (answer.empty() || !typed_value(answer, v, ui)) return {};
    return store_loq(s, v, ui);
}

SettingResult set_loq_to(Session& s, double v, Ui& ui) {
    reset_for_loq(s);
    if (!given_value(v, ui)) return {};
    return store_loq(s, v, ui);
}

SettingResult set_cv_method(Session& s, Ui& ui) {
    if (!cv_method_settable(s, ui)) return {};
    invalidate_result(s);
    std::string answer = ui.input("enter CV-method (between 0 and 1)", "", plain_number(s.dataset.cv_method));
    double v = 0;
    if (answer.empty() || !typed_value(answer, v, ui)) return {};
    return store_cv_method(s, v, ui);
}

SettingResult set_cv_method_to(Session& s, double v, Ui& ui) {
    if (!cv_method_settable(s, ui)) return {};
    invalidate_result(s);
    if (!given_value(v, ui)) return {};
    return store_cv_method(s, v, ui);
}

SettingResult set_animals_per_tank(Session& s, Ui& ui) {
    invalidate_result(s);
    std::string answer =
        ui.input("enter Number animals/tank (>1)", "", plain_number(s.settings.animals_per_tank));
    double v = 0;
    if (answer.empty() || !typed_value(answer, v, ui)) return {};
    return store_animals_per_tank(s, v, ui);
}

SettingResult set_animals_per_tank_to(Session& s, double v, Ui& ui) {
    invalidate_result(s);
    if (!given_value(v, ui)) return {};
    return store_animals_per_tank(s, v, ui);
}

void choose_confidence(Session& s, Confidence c) {
    s.settings.conf_option = conf_option_of(c);
    s.settings.z_conf = z_of(c);
    s.shell.total_done = 0;
}

void choose_fits(Session& s, Fits fits) {
    if (s.settings.fits == fits) return;
    s.settings.fits = fits;
    // The kept fits belong to the other solver; the next SCLR run fits again.
    s.sclr.sclr_fitted = -1;
    s.shell.total_done = 0;
    // The withdrawal time on show was computed the other way.
    s.shell.blank_wt_text();
}

void choose_factor(Session& s, Factor factor) {
    if (s.settings.factor == factor) return;
    s.settings.factor = factor;
    s.shell.total_done = 0;
    s.shell.blank_wt_text();
}

void toggle_monotonic(Session& s) {
    s.controls.monotonic_checked = !s.controls.monotonic_checked;
    s.shell.blank_wt_text();
}

void toggle_lognormal(Session& s) {
    s.controls.lognormal_checked = !s.controls.lognormal_checked;
    s.shell.blank_wt_text();
}

void read_check_boxes(Session& s) {
    s.settings.use_monotonic = s.controls.monotonic_checked ? 1 : -1;
    s.settings.use_lognormal = s.controls.lognormal_checked ? 1 : -1;
}

}  // namespace clearance
