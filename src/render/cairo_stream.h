#pragma once

#include <cairo.h>

#include <ctime>
#include <string>

namespace clearance::render_detail {

// cairo's write callback for surfaces rendered into memory: appends to the std::string closure.
inline cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// The PDF date form of a time: "2026-12-20T17:30:05Z".
std::string iso_time_utc(std::time_t t);

}  // namespace clearance::render_detail
