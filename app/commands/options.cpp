#include "app/commands/options.h"

#include <algorithm>

#include "app/commands/mapview.h"
#include "app/state/appdata.h"
#include "app/commands/apphooks.h"
#include "app/state/mainstate.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/window/winops.h"
#include "resources/zeltramo_ids.h"

namespace {

constexpr int FieldHidden = 3;

// The eight buttons: the first GridOption, the step and the state they set.
struct Preset {
    int button, first, step, value;
};
constexpr Preset Presets[] = {
    {OptionsAllOn, 0, 1, 1},
    {OptionsAllOff, 0, 1, 0},
    {OptionsHeadsOn, 0, 3, 1},
    {OptionsHeadsOff, 0, 3, 0},
    {OptionsTransmissivitiesOn, 2, 3, 1},
    {OptionsTransmissivitiesOff, 2, 3, 0},
    {OptionsResistancesOn, 1, 3, 1},
    {OptionsResistancesOff, 1, 3, 0},
};

// The boxes from optstate, captioned, those beyond the model's aquifers
// hidden. A model without aquifers leaves the dialog as it is.
void fill() {
    if (dat4.naq <= 0) return;
    WDialogPutCheckBox(OptionsLeakage, leakage.leak);
    const int last = last_model_option();
    for (int k = 0; k <= last; ++k) {
        WDialogPutCheckBox(optfield(k), mainstate.optstate[static_cast<std::size_t>(k)]);
        WDialogPutString(optfield(k), optcaption(k));
    }
    for (int k = last + 1; k < NumGridOptions; ++k) WDialogFieldState(optfield(k), FieldHidden);
}

void take() {
    const int last = last_model_option();
    for (int k = 0; k <= last; ++k) {
        std::int32_t& s = mainstate.optstate[static_cast<std::size_t>(k)];
        WDialogGetCheckBox(optfield(k), s);
        dat5.opton(k) = s == 1 ? 'j' : 'n';
    }
    WDialogGetCheckBox(OptionsLeakage, leakage.leak);
}

}  // namespace

void options(int first, int step, int naq, std::array<std::int32_t, 52>& states, std::int32_t value) {
    if (step < 1) return;
    const long long last = std::min(3LL * naq, static_cast<long long>(states.size()) - 1);
    // The states are numbered from 0: a first one below that starts the
    // run at the first of its steps that names a state.
    long long i = first;
    if (i < 0) i += (-i + step - 1) / step * step;
    for (; i <= last; i += step) states[static_cast<std::size_t>(i)] = value;
}

void cmd_options() {
    MainState& m = mainstate;
    m.optstate.fill(0);
    m.showcontour = 0;
    m.selflags = 2;
    WDialogLoad(DialogOptions);
    for (;;) {
        fill();
        WDialogShow(-1, -1, 0, 2);
        const int id = app_wait_message();
        const Preset* p = std::find_if(std::begin(Presets), std::end(Presets),
                                       [id](const Preset& q) { return q.button == id; });
        if (p != std::end(Presets)) {
            options(p->first, p->step, dat4.naq, m.optstate, p->value);
            continue;
        }
        if (id == ButtonOk || id == ButtonCancel) {
            take();
            app_unload_dialog(DialogOptions);
            // The status bar names the quantity gridded; with none active
            // it names none.
            if (!any_option_active()) windowoutstatusbar(3, "option: ");
        }
        // Any other answer leaves the dialog up until the next message.
        break;
    }
    redraw_view();
}
