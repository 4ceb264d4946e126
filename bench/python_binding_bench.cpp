// One study through the Python module against the same study through the C++ library face (the
// goal: the binding adds at most a fifth), and the simulation example's studies per second on all
// cores (examples/simulation.py; compare with BM_OneBatchOf1000Studies of the command-line batch).
#include <benchmark/benchmark.h>
#include <clearance/clearance.h>
#include <pybind11/embed.h>

#include <string>
#include <thread>

namespace py = pybind11;
using namespace py::literals;

namespace {

py::scoped_interpreter& interpreter() {
    static py::scoped_interpreter guard;
    static const bool paths = [] {
        py::module_::import("sys").attr("path").attr("insert")(0, CLEARANCE_PYTHON_MODULE_DIR);
        py::module_::import("sys").attr("path").attr("insert")(0, CLEARANCE_EXAMPLES);
        return true;
    }();
    (void)paths;
    return guard;
}

const std::string study_path = std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev";

const clearance::Method methods[] = {clearance::Method::ttsc, clearance::Method::tsc, clearance::Method::scpm,
                                     clearance::Method::sclr, clearance::Method::total};

void BM_CppApi(benchmark::State& state) {
    const clearance::Method m = methods[state.range(0)];
    const clearance::DatasetRead study = clearance::read_zev(study_path);
    for (auto _ : state) benchmark::DoNotOptimize(clearance::analyze(*study.dataset, {.method = m}));
    state.SetLabel(clearance::method_key(m));
}
BENCHMARK(BM_CppApi)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_PythonBinding(benchmark::State& state) {
    interpreter();
    const clearance::Method m = methods[state.range(0)];
    py::module_ clearance_module = py::module_::import("clearance");
    py::object study = clearance_module.attr("read_zev")(study_path);
    py::object analyze = clearance_module.attr("analyze");
    py::str key(clearance::method_key(m));
    for (auto _ : state) benchmark::DoNotOptimize(analyze(study, "method"_a = key).ptr());
    state.SetLabel(clearance::method_key(m));
}
BENCHMARK(BM_PythonBinding)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Synthetic studies drawn, built and analysed by all four methods, on every core.
void BM_SimulationStudies(benchmark::State& state) {
    interpreter();
    py::object simulate = py::module_::import("simulation").attr("simulate");
    const int studies = static_cast<int>(state.range(0));
    for (auto _ : state) simulate(studies, "threads"_a = std::thread::hardware_concurrency());
    state.SetItemsProcessed(state.iterations() * studies);
}
BENCHMARK(BM_SimulationStudies)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
