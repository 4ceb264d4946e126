#include "entry/new_dataset.h"

#include "text/number_format.h"

namespace clearance {

PanelTexts begin_new_dataset(Session& s) {
    s.entry.adding_animals = 0;
    s.entry.new_dataset_pending = 1;
    s.entry.new_dataset_unsaved = 1;
    s.entry.editor_from_entry = 0;

    // Only the counts would have to go, but the values of the previous dataset would then still
    // sit in the slots the new animals are given. Emptying them as well means an animal whose data
    // was never typed holds no concentrations, so the writer refuses such a dataset instead of
    // saving the previous dataset's numbers under the new header.
    Dataset& ds = s.dataset;
    // The new dataset has no file until it is saved: no save may go to the file open before.
    ds.data_path.clear();
    ds.data_name.clear();
    for (int a = 1; a <= DatasetLimits::max_animals; ++a) ds.n_samples(a) = 0;
    for (auto& animal : ds.n_repl_) animal.fill(0);
    for (auto& animal : ds.sample_time_)
        for (auto& sample : animal) sample.fill(0);
    for (auto& animal : ds.sample_conc_)
        for (auto& sample : animal) sample.fill(0);

    s.settings.scale_cmax = 3;
    s.settings.tmax = 50;
    s.shell.text_x_axis.clear();
    s.shell.text_y_axis.clear();
    s.shell.text_centre.clear();

    PanelTexts p;
    p.dataset = "";
    p.exp_no = "";
    p.date = "";
    p.species = "";
    p.mrl = "";
    p.loq = "";
    p.cv_method = "";
    p.ntot = "0";
    p.animals_per_tank = "1";
    return p;
}

PanelTexts entered_header_texts(const Dataset& ds) {
    PanelTexts p;
    p.exp_no = ds.exp_no;
    p.date = ds.exp_date;
    p.species = ds.species;
    p.ntot = plain_number(ds.ntot);
    p.mrl = plain_number(ds.mrl);
    p.loq = plain_number(ds.loq);
    p.cv_method = plain_number(ds.cv_method);
    return p;
}

}  // namespace clearance
