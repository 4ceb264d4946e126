#pragma once

#include <functional>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "render/output_format.h"
#include "reports/print_document.h"
#include "model/recording_ui.h"
#include "dataset/zev_file.h"
#include "model/session.h"
#include "shell/settings_commands.h"

namespace clearance::cli {

// The file and the settings a verb works with. The settings act as the Set commands, option buttons
// and check boxes of the main window would, after the file has been read.
struct SessionOptions {
    std::string file;
    int confidence = 95;
    std::optional<double> tank, tmax, mrl, loq;
    bool no_monotonic = false;
    bool normal = false;
    std::string fits = "ml";
    std::string factor = "specified";
};

void add_session_options(CLI::App& sub, SessionOptions& o);

// Reads the file and applies the settings; returns exit_ok, exit_unreadable after printing
// "file does not exist" and the reason on standard error, or exit_usage for a refused setting.
int prepare_session(Session& s, RecordingUi& ui, const SessionOptions& o);

// The same without a word on standard error about the file: the read's result, for a caller that
// reports it in its own place (a batch row), and in rc what prepare_session would return. The
// settings are applied only after a good read.
ReadResult read_into_session(Session& s, RecordingUi& ui, const SessionOptions& o, int& rc);

// Runs a Set command with value as its answer (the command's form that takes a number). A value the command does not take (taken is
// false afterwards) is said on standard error with the option's name and the command's message
// (not_taken_why when it has none), and the result is false: the verb then ends with exit_usage
// instead of running with another value.
bool apply_setting(Session& s, const std::optional<double>& value, SettingResult (*command)(Session&, double, Ui&),
                   const std::string& option, const std::function<bool(const Session&)>& taken,
                   const std::string& not_taken_why);

// The settings of o tried on an empty session, before a batch reads any file: exit_ok, or
// exit_usage after saying which option was refused.
int check_session_settings(const SessionOptions& o);

// Checks the -o name of a verb that prints a document: none or "-" (standard output), or a name
// ending in .txt or .pdf. Otherwise says so on standard error and returns exit_usage.
int check_document_output(const std::string& output, const std::string& verb);

// The file name of the dataset as documents name it: the path without its folders.
std::string dataset_file_name(const SessionOptions& o);

// Ends a verb that prints a document: the messages of the run go to standard error, the document
// as text to standard output, or to the file named by output as text or PDF by its extension. A
// refused document is exit_failure, and so is a file that could not be written.
int emit_document(const std::optional<PrintDocument>& doc, const RecordingUi& ui, const std::string& output,
                  const std::string& verb, const DocumentInfo& info);

// Writes bytes made for output through replace_file; exit_failure with the reason on standard
// error when they could not be written.
int write_output(const std::string& bytes, const std::string& output, const std::string& verb);

}  // namespace clearance::cli
