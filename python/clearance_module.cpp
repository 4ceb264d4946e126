// The Python module `clearance`: the library face of include/clearance/clearance.h for scripts and
// notebooks. Tables come back as pandas DataFrames where pandas is installed, otherwise as dicts of
// lists (column name -> values); they are made when first asked for, so a simulation that reads
// only withdrawal times pays for none of them.
#include <clearance/clearance.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

// ---------------------------------------------------------------- exceptions

// clearance.Error (a ValueError) and its kinds; each carries the program's own message. Held for the
// life of the process (handles, so nothing is released after the interpreter has gone).
py::handle error_type;
// Both this and refused_type are made as subclasses of error_type, so a script that catches
// clearance.Error, or ValueError, catches them too. All three stay null until the module's init
// function fills them.
py::handle dataset_error_type;
py::handle refused_type;

// The order of the two steps matters: py::error_already_set takes over the pending Python error
// when it is constructed, so the error has to be set first. Both need the GIL, so callers raise
// outside the blocks that release it.
[[noreturn]] void raise(py::handle type, const std::string& message) {
    PyErr_SetString(type.ptr(), message.c_str());
    throw py::error_already_set();
}

// ---------------------------------------------------------------- tables

using Columns = std::vector<std::pair<std::string, py::list>>;

// A DataFrame where pandas is installed, else the dict of lists it would be made from.
py::object table(const Columns& columns, const std::optional<py::list>& index = std::nullopt) {
    // A dict keeps the order of insertion, so the columns come out in the order the caller lists
    // them, with pandas or without.
    py::dict d;
    for (const auto& [name, values] : columns) d[py::str(name)] = values;
    // The lookup happens once, at the first table, and its result is kept for the process: pandas
    // installed while the interpreter runs is not noticed. release() gives up ownership, so no
    // destructor touches Python at exit.
    static const py::handle pandas = [] {
        try {
            return py::object(py::module_::import("pandas").attr("DataFrame")).release();
        } catch (const py::error_already_set&) {
            // None stands for "no pandas". Any Python error raised during the import ends here,
            // not just a missing module.
            return py::none().release();
        }
    }();
    // A plain dict has no row labels, so they become one more entry, "index", after the data
    // columns.
    if (pandas.is_none()) {
        if (index) d[py::str("index")] = *index;
        return d;
    }
    if (index) return pandas(d, py::arg("index") = *index);
    return pandas(d);
}

// Turns NaN and both infinities into None, so a value that is undefined for a row (the spread of a
// single concentration, say) does not reach a script as a number.
py::object number_or_none(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none()); }

// ---------------------------------------------------------------- datasets

struct PyDataset {
    // Copies of a PyDataset share one immutable study; holding the pointer keeps the study alive
    // while a call computes without the GIL.
    std::shared_ptr<const clearance::Dataset> ds;
};

// Every way into a PyDataset from a read or a build goes through here, so a refusal always
// surfaces as DatasetError with the reader's text and ds is not null afterwards. It may raise, so
// the GIL must be held.
PyDataset dataset_or_raise(clearance::DatasetRead r) {
    if (!r) raise(dataset_error_type, r.error);
    return {r.dataset};
}

// A column of a pandas DataFrame or of a dict of lists.
py::object column_object(const py::object& frame, const std::string& name) {
    // The subscript is lazy: the lookup runs when it is converted to py::object for the return,
    // which still lies inside the try. A KeyError is thus caught here and replaced by a message
    // naming the column.
    try {
        return frame[py::str(name)];
    } catch (const py::error_already_set&) {
        raise(error_type, "the table has no column \"" + name + "\"");
    }
}

// Set once in the module's init function; while it is false, numbers_of goes straight to the loop
// over single values.
bool have_numpy = false;

// The column's numbers: through numpy in one step where numpy takes the column whole (a Series, an
// array, a list of numbers), else value by value, which names the first row that is no number.
std::vector<double> numbers_of(const py::object& column, const char* what) {
    std::vector<double> out;
    if (have_numpy) try {
        // ensure returns a null array instead of throwing when the conversion fails. That case,
        // and an array that is not one-dimensional, falls through to the loop below. Integer
        // columns are converted to double on the way.
        const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(column);
        if (array && array.ndim() == 1) {
            // c_style makes the elements contiguous, so this pointer range covers exactly the
            // column even when it came in as a slice with a stride.
            out.assign(array.data(), array.data() + array.size());
            return out;
        }
    } catch (const py::error_already_set&) {
        // numpy missing, or a value it cannot take as a number: the slow road says which.
    }
    // The iteration below checks for a pending Python error when it reaches its end, so one left
    // over from the numpy attempt would look like a failure of the loop.
    PyErr_Clear();
    std::size_t row = 0;
    for (py::handle v : column) {
        // Rows count from 1, without a header: in the times [1.0, 2.0, "n/a"] the third value
        // fails and the message reads "row 3: a time or concentration is not a number".
        ++row;
        try {
            out.push_back(py::cast<double>(v));
        } catch (const py::cast_error&) {
            raise(error_type, "row " + std::to_string(row) + ": " + what);
        }
    }
    return out;
}

// Copies three columns into plain C++ values, checks what the conversion to Measurement needs, and
// leaves the checks of the study itself to make_dataset. Problems of the table raise
// clearance.Error; a study that make_dataset refuses raises DatasetError. Columns are read in the
// order animal, time, concentration, so the first bad one is the one reported.
PyDataset from_frame(const py::object& frame, double mrl, double loq, double cv, const std::string& animal,
                     const std::string& time, const std::string& concentration, const std::string& experiment,
                     const std::string& date, const std::string& species, const std::string& name) {
    const std::vector<double> animals = numbers_of(column_object(frame, animal), "the animal is not a whole number");
    const std::vector<double> times = numbers_of(column_object(frame, time), "a time or concentration is not a number");
    const std::vector<double> concs =
        numbers_of(column_object(frame, concentration), "a time or concentration is not a number");
    // The loop below indexes all three vectors with one i. The columns of a dict of lists can
    // differ in length, and a shorter one would be read past its end.
    if (animals.size() != times.size() || times.size() != concs.size())
        raise(error_type, "the columns " + animal + ", " + time + " and " + concentration + " differ in length");
    clearance::DatasetInput in{.experiment = experiment, .date = date, .species = species, .mrl = mrl, .loq = loq,
                               .cv = cv, .measurements = {}, .name = name};
    in.measurements.reserve(animals.size());
    for (std::size_t i = 0; i < animals.size(); ++i) {
        const double a = animals[i];
        // Must come before the cast to int, which is undefined for NaN and for values out of int's
        // range; 1e9 fits a 32-bit int. An animal 7.0 passes as 7, while 2.5 or a missing value
        // read as NaN is refused with its row.
        if (!std::isfinite(a) || a != std::floor(a) || std::fabs(a) > 1e9)
            raise(error_type, "row " + std::to_string(i + 1) + ": the animal is not a whole number");
        in.measurements.push_back({static_cast<int>(a), times[i], concs[i]});
    }
    clearance::DatasetRead read;
    {
        // Other Python threads may run during the build, since `in` and `read` hold no Python
        // objects. The inner braces take the GIL back before dataset_or_raise, which may have to
        // raise.
        py::gil_scoped_release unlocked;
        read = clearance::make_dataset(in);
    }
    return dataset_or_raise(std::move(read));
}

// The column names are the defaults of from_frame, so this table can be passed back to it as it
// is, together with the MRL and the LOQ.
py::object measurements_table(const PyDataset& d) {
    py::list animal, time, conc;
    for (const auto& m : clearance::measurements(*d.ds)) {
        animal.append(m.animal);
        time.append(m.time);
        conc.append(m.concentration);
    }
    return table({{"animal", animal}, {"time", time}, {"concentration", conc}});
}

// ---------------------------------------------------------------- options

// ---------------------------------------------------------------- results

struct PyResult {
    // Holds the whole result in C++ form. The table properties build a new Python object at each
    // access and keep none, so editing a returned table leaves the result unchanged, and a script
    // that needs one repeatedly should store it.
    clearance::AnalysisResult r;
};

// Row labels of the Total Analysis, matched by position alone to clearance::all_variants; a change
// of order there has to be made here too.
const char* const variant_names[] = {"lognormal+mono", "lognormal", "normal", "normal+mono"};

// Chooses the columns by the method recorded in the run, not by the one asked for, so the record
// of a method that did not run gives None.
py::object method_table(const clearance::MethodResult& m) {
    switch (m.method) {
    case clearance::Method::ttsc:
    case clearance::Method::tsc: {
        py::list c, l, s;
        for (const auto& row : m.ttsc_list) {
            c.append(row.concentration);
            l.append(row.limit);
            s.append(row.smoothed_limit);
        }
        return table({{"concentration", c}, {"limit", l}, {"smoothed_limit", s}});
    }
    case clearance::Method::scpm: {
        py::list t, n, mean, sd, lim;
        for (const auto& p : m.scpm_points) {
            t.append(p.time);
            n.append(p.values);
            mean.append(p.ln_mean);
            // A time with a single value has a mean but neither a standard deviation nor a limit:
            // those two are NaN in the point and None in the table.
            sd.append(number_or_none(p.ln_sd));
            lim.append(number_or_none(p.ln_limit));
        }
        return table({{"time", t}, {"values", n}, {"ln_mean", mean}, {"ln_sd", sd}, {"ln_limit", lim}});
    }
    case clearance::Method::sclr: {
        py::list t, f, l, mg;
        for (const auto& row : m.sclr_table) {
            t.append(row.time);
            f.append(row.fitted);
            l.append(row.limit);
            mg.append(row.margin);
        }
        return table({{"time", t}, {"fitted", f}, {"limit", l}, {"margin", mg}});
    }
    // Method::total has the same value as none, so it ends here as well and gives None.
    case clearance::Method::none: break;
    }
    return py::none();
}

// The Total Analysis as a variants x methods table of `cell(outcome, variant, method)`.
template <class Cell>
py::object total_table(const clearance::TotalAnalysis& t, Cell cell) {
    // Columns follow total_methods and rows all_variants. The callback gets the outcome together
    // with its variant and method, because the text of a cell cannot be made from the outcome
    // alone.
    Columns cols;
    py::list index;
    for (const char* v : variant_names) index.append(v);
    for (clearance::Method m : clearance::total_methods) {
        py::list values;
        for (clearance::Variant v : clearance::all_variants) values.append(cell(t.at(v, m), v, m));
        std::string name = clearance::method_key(m);
        // toupper is defined for unsigned char values, hence the inner cast. The key "ttsc"
        // becomes the column "TTSC".
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        cols.emplace_back(name, values);
    }
    return table(cols, index);
}

py::object result_table(const PyResult& p) {
    if (p.r.total)
        return total_table(*p.r.total, [](const clearance::Outcome& o, auto, auto) {
            // An SCLR run beyond Tmax and an SCPM run unsafe to the end carry a time in value too,
            // but as a bound or a last unsafe time. Testing the kind keeps those out of a table of
            // withdrawal times; they show in the texts and kinds instead.
            return o.has_withdrawal_time() ? py::object(py::float_(o.value)) : py::object(py::none());
        });
    // Keeps the lookup below to single methods: a Total Analysis without a result has no table.
    if (p.r.method == clearance::Method::total) return py::none();
    return method_table(p.r.of(p.r.method));
}

// The type of the answer follows the method: a str for a single method, a variants by methods
// table for the Total Analysis. result_kinds does the same.
py::object result_texts(const PyResult& p) {
    if (!p.r.total) return py::str(p.r.text);
    const clearance::TotalAnalysis& t = *p.r.total;
    // The lambda hands over the whole analysis because a ">t" cell takes its time from
    // scpm_last_unsafe_time, which is stored beside the cells and not in the outcome.
    return total_table(t, [&](const clearance::Outcome&, clearance::Variant v, clearance::Method m) {
        return py::str(clearance::total_cell_text(t, v, m));
    });
}

py::object result_kinds(const PyResult& p) {
    if (!p.r.total) return py::str(clearance::outcome_kind_name(p.r.outcome.kind));
    return total_table(*p.r.total, [](const clearance::Outcome& o, auto, auto) {
        return py::str(clearance::outcome_kind_name(o.kind));
    });
}

py::object sclr_fits(const PyResult& p) {
    py::list a, c0, slope, ln_s, excluded;
    for (const auto& f : p.r.sclr.sclr_fits) {
        a.append(f.animal);
        c0.append(f.c0);
        slope.append(f.slope);
        ln_s.append(f.ln_s);
        // None marks an animal whose fit was used; otherwise the column gives the reason for
        // leaving it out.
        excluded.append(f.excluded.empty() ? py::object(py::none()) : py::object(py::str(f.excluded)));
    }
    // Tests for a run that did not happen, not for one without a withdrawal time: a "not
    // applicable" SCLR run still returns its fits, where the excluded column shows what became of
    // each animal.
    if (p.r.sclr.outcome.kind == clearance::OutcomeKind::none) return py::none();
    return table({{"animal", a}, {"c0", c0}, {"slope", slope}, {"ln_s", ln_s}, {"excluded", excluded}});
}

py::object safe_times(const PyResult& p) {
    // For the Total Analysis this picks the TTSC run, the last one it made (normal+mono). After
    // SCPM or SCLR it picks a TTSC record that never ran, and the next line turns that into None.
    const clearance::MethodResult& m = p.r.method == clearance::Method::tsc ? p.r.tsc : p.r.ttsc;
    if (!m.outcome.ran()) return py::none();
    py::list a, t;
    for (const auto& s : m.safe_times) {
        a.append(s.animal);
        // An animal that never gets down to the MRL keeps its 0 here, so filter out zeros before
        // averaging the times.
        t.append(s.time);
    }
    return table({{"animal", a}, {"time", t}});
}

// Resolves the study, translates the options, computes without the GIL, then turns a refusal into
// an exception. Other outcomes without a withdrawal time, such as "no safe time", return normally
// as a Result.
PyResult analyze(const py::object& study, const std::string& method, int confidence, int tank,
                 std::optional<double> tmax, bool monotonic, bool lognormal, const std::string& fits,
                 const std::string& factor) {
    PyDataset d;
    // A Dataset is used as it is, sharing its study; a str or path object is read anew at each
    // call. For repeated runs on one file it pays to call read_zev once.
    if (py::isinstance<PyDataset>(study))
        d = study.cast<PyDataset>();
    else if (py::isinstance<py::str>(study) || py::hasattr(study, "__fspath__"))
        d = dataset_or_raise(clearance::read_zev(py::str(py::module_::import("os").attr("fspath")(study))));
    else
        raise(error_type, "analyze takes a Dataset or the path of a .zev file");
    // The key and percentage conversions throw std::invalid_argument for unknown values, which the
    // translator registered below raises as clearance.Error. They come after the study is
    // resolved, so an unreadable file is reported before a misspelt method. A tmax of None becomes
    // 0, the library's sign for its default, so passing 0 means the same.
    const clearance::AnalysisOptions o{.method = clearance::method_of_key(method),
                                       .confidence = clearance::confidence_of_percent(confidence),
                                       .animals_per_tank = tank,
                                       .tmax = tmax.value_or(0),
                                       .monotonic = monotonic,
                                       .lognormal = lognormal,
                                       .fits = clearance::fits_of_key(fits),
                                       .factor = clearance::factor_of_key(factor)};
    PyResult p;
    {
        // The study and the options are the call's own: other Python threads run meanwhile.
        py::gil_scoped_release unlocked;
        // If this throws for an option out of range, leaving the block takes the GIL back before
        // the exception is translated.
        p.r = clearance::analyze(*d.ds, o);
    }
    if (p.r.outcome.refused()) {
        // raise() carries a text alone, so the exception is built by hand here: its messages
        // attribute has to be attached before the instance is set as the pending error.
        py::object e = py::reinterpret_borrow<py::object>(refused_type)(p.r.outcome.message);
        py::list all;
        for (const auto& m : p.r.messages) all.append(m.text);
        e.attr("messages") = all;
        PyErr_SetObject(refused_type.ptr(), e.ptr());
        throw py::error_already_set();
    }
    return p;
}

}  // namespace

PYBIND11_MODULE(clearance, m) {
    m.doc() = "Milk withdrawal times from residue-depletion studies (TTSC, TSC, SCPM, SCLR) with the "
              "numbers of the Clearance program.";
    m.attr("__version__") = clearance::version();
    // numpy's C functions are looked up once, here: looked up lazily, the first lookup would wait
    // for the GIL that a second thread holds while it waits for that very lookup.
    try {
        py::array_t<double>(0);
        // Reached only if the empty array could be made, that is, when numpy loaded.
        have_numpy = true;
    } catch (const py::error_already_set&) {
        PyErr_Clear();  // no numpy: columns are read value by value
    }

    py::object builtins = py::module_::import("builtins");
    py::object type = builtins.attr("type");
    // Calling type(name, bases, dict) creates the class at run time, like a class statement. It
    // must precede the two below, which name it as their base. __module__ makes tracebacks print
    // clearance.Error.
    error_type = type("Error", py::make_tuple(py::reinterpret_borrow<py::object>(PyExc_ValueError)),
                      py::dict(py::arg("__module__") = "clearance",
                               py::arg("__doc__") = "A refusal by Clearance, with the program's message."))
                     .release();
    dataset_error_type = type("DatasetError", py::make_tuple(error_type),
                              py::dict(py::arg("__module__") = "clearance",
                                       py::arg("__doc__") = "A study that the reader refuses, with the reason."))
                             .release();
    refused_type = type("Refused", py::make_tuple(error_type),
                        py::dict(py::arg("__module__") = "clearance",
                                 py::arg("__doc__") = "A run that a check of the method refused; .messages holds "
                                                      "every message box the run showed."))
                       .release();
    // The library refuses options out of range with std::invalid_argument and its own words.
    py::register_exception_translator([](std::exception_ptr p) {
        // An exception of another type leaves this lambda again, and pybind11 then offers it to
        // the translators registered earlier.
        try {
            if (p) std::rethrow_exception(p);
        } catch (const std::invalid_argument& e) {
            PyErr_SetString(error_type.ptr(), e.what());
        }
    });
    m.attr("Error") = error_type;
    m.attr("DatasetError") = dataset_error_type;
    m.attr("Refused") = refused_type;

    // No constructor is bound, so scripts get a Dataset from from_frame, read_zev or
    // read_zev_bytes. In from_frame what follows the table must be named; mrl and loq have no
    // default.
    py::class_<PyDataset>(m, "Dataset", "A residue-depletion study, read and checked as the program reads it.")
        .def_static("from_frame", &from_frame, py::arg("frame"), py::kw_only(), py::arg("mrl"), py::arg("loq"),
                    py::arg("cv") = -1.0, py::arg("animal") = "animal", py::arg("time") = "time",
                    py::arg("concentration") = "concentration", py::arg("experiment") = "", py::arg("date") = "",
                    py::arg("species") = "", py::arg("name") = "",
                    "A study from a long table (a pandas DataFrame or a dict of lists) with one row a replicate: "
                    "animal number, sampling time, concentration. Rows of one animal at one time are the "
                    "replicates of one sample (at most three).")
        .def_property_readonly("name", [](const PyDataset& d) { return clearance::summary(*d.ds).name; })
        .def_property_readonly("experiment", [](const PyDataset& d) { return clearance::summary(*d.ds).experiment; })
        .def_property_readonly("date", [](const PyDataset& d) { return clearance::summary(*d.ds).date; })
        .def_property_readonly("species", [](const PyDataset& d) { return clearance::summary(*d.ds).species; })
        .def_property_readonly("animals", [](const PyDataset& d) { return clearance::summary(*d.ds).animals; })
        .def_property_readonly("replicates", [](const PyDataset& d) { return clearance::summary(*d.ds).replicates; })
        .def_property_readonly("mrl", [](const PyDataset& d) { return clearance::summary(*d.ds).mrl; })
        .def_property_readonly("loq", [](const PyDataset& d) { return clearance::summary(*d.ds).loq; })
        .def_property_readonly("cv", [](const PyDataset& d) { return clearance::summary(*d.ds).cv; })
        .def("to_frame", &measurements_table, "Every replicate: animal, time, concentration.")
        .def("__repr__", [](const PyDataset& d) {
            const auto s = clearance::summary(*d.ds);
            // An unnamed study, which from_frame gives by default, prints as "(unnamed)".
            return "<clearance.Dataset " + (s.name.empty() ? std::string("(unnamed)") : s.name) + ": " +
                   std::to_string(s.animals) + " animals>";
        });

    py::class_<PyResult>(m, "Result", "What an analysis found.")
        .def_property_readonly("method", [](const PyResult& p) { return clearance::method_key(p.r.method); })
        .def_property_readonly("withdrawal_time", [](const PyResult& p) { return p.r.withdrawal_time; },
                               "The withdrawal time, None when the method found none (or for the Total Analysis).")
        .def_property_readonly("text", &result_texts,
                               "The withdrawal time as the program shows it; for the Total Analysis its table.")
        .def_property_readonly("kind", &result_kinds, "What the run came to (\"withdrawal time\", ...).")
        .def_property_readonly("value", [](const PyResult& p) { return p.r.outcome.value; },
                               "The time of the outcome: the withdrawal time, or the time reached or last unsafe.")
        .def_property_readonly("messages",
                               [](const PyResult& p) {
                                   std::vector<std::string> out;
                                   // Keeps the texts and drops the box titles.
                                   for (const auto& msg : p.r.messages) out.push_back(msg.text);
                                   return out;
                               })
        .def_property_readonly("status", [](const PyResult& p) { return p.r.status; },
                               "The status line as the run left it.")
        .def_property_readonly("table", &result_table,
                               "The method's table (TTSC list, SCPM time points, SCLR tolerance table); for the "
                               "Total Analysis the withdrawal times (None where there is none).")
        .def_property_readonly("fits", &sclr_fits, "SCLR: each animal's fit.")
        .def_property_readonly("safe_times", &safe_times, "TTSC, TSC: each animal's time to safe concentration.")
        .def_property_readonly("animals_used",
                               [](const PyResult& p) -> py::object {
                                   // An int for a single method; for the Total Analysis a dict
                                   // under the lower-case keys ("sclr", "tsc", ...), whereas the
                                   // columns of its table are in upper case.
                                   if (!p.r.total) return py::int_(p.r.of(p.r.method).animals_used);
                                   py::dict d;
                                   for (clearance::Method me : clearance::total_methods)
                                       d[py::str(clearance::method_key(me))] = p.r.total->used(me);
                                   return d;
                               })
        .def("__repr__", [](const PyResult& p) {
            return "<clearance.Result " + clearance::method_key(p.r.method) + ": " +
                   (p.r.total ? std::string("Total Analysis") : p.r.text) + ">";
        });

    py::class_<clearance::FactorParts>(m, "Factor", "A one-sided tolerance factor and its parts.")
        .def_readonly("k", &clearance::FactorParts::k)
        .def_readonly("t_quantile", &clearance::FactorParts::t_quantile)
        .def_readonly("delta", &clearance::FactorParts::delta)
        .def_readonly("df", &clearance::FactorParts::df)
        .def("__float__", [](const clearance::FactorParts& f) { return f.k; })
        .def("__repr__", [](const clearance::FactorParts& f) {
            // std::to_string prints six decimals, so read .k for the full value.
            return "<clearance.Factor k=" + std::to_string(f.k) + " df=" + std::to_string(f.df) + ">";
        });

    m.def("read_zev", [](const py::object& path) {
        // os.fspath accepts a str or a path object and raises Python's own TypeError for anything
        // else.
        return dataset_or_raise(clearance::read_zev(py::str(py::module_::import("os").attr("fspath")(path))));
    }, py::arg("path"), "Reads a .zev file; raises DatasetError with the reader's reason.");
    m.def("read_zev_bytes", [](const py::bytes& bytes, const std::string& name) {
        // The conversion keeps the full length of the bytes, NULs included.
        return dataset_or_raise(clearance::read_zev_bytes(std::string(bytes), name));
    }, py::arg("data"), py::arg("name") = "", "Reads the bytes of a .zev file.");
    m.def("analyze", &analyze, py::arg("study"), py::kw_only(), py::arg("method") = "total",
          py::arg("confidence") = 95, py::arg("tank") = 1, py::arg("tmax") = py::none(), py::arg("monotonic") = true,
          py::arg("lognormal") = true, py::arg("fits") = "ml", py::arg("factor") = "specified",
          "Runs a method (ttsc, tsc, scpm, sclr) or the Total Analysis (total) on a Dataset or a .zev path. "
          "fits: ml or classic (the censored fits of SCPM and SCLR); factor: specified or exact (the "
          "tolerance factor). "
          "Raises Refused with the program's message when a check of the method refuses the run. Releases "
          "the GIL while it computes.");
    // A larger tank lowers the noncentrality z sqrt(n / tank): for n = 16 it is 4z with one animal
    // to a tank and 2z with four, while k = t_q / 4 and df = 15 in both cases. A confidence other
    // than 95 or 99 raises clearance.Error.
    m.def("factor", [](int n, int confidence, int tank, const std::string& factor) {
        return clearance::tolerance_factor(n, clearance::confidence_of_percent(confidence), tank,
                                           clearance::factor_of_key(factor));
    }, py::arg("n"), py::arg("confidence") = 95, py::arg("tank") = 1, py::arg("factor") = "specified",
          "The tolerance factor k = t_q / sqrt(n) for n values (float(factor(...)) is k).");
}
