#pragma once

namespace clearance {

// The settings opening a file gives, from what the reader found: the SCLR time frame and the plots'
// time axis (tmax) from the latest sampling time, the top of the concentration axis (scale_cmax)
// from the largest concentration's decade.
double default_tmax(int max_time);
double default_scale_cmax(int max_log_conc);

}  // namespace clearance
