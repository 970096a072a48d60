/*
 * Copies the base values between a TSetup and a TBaseSettings field by field, without checking or
 * converting them, so a new field needs a line in both functions.
 */
#include "database/basesettings.h"

#include "database/setup.h"

void ReadBaseSettings(const TSetup& setup, TBaseSettings& values)
{
    values.Vorschau = setup.Vorschau();
    values.MaVisible = setup.MaVisible();
    values.MinAbwesend = setup.MinAbwesend();
    values.MaxSchicht = setup.MaxSchicht();
    values.Pauschalab = setup.Pauschalab();
    values.Zuschlag = setup.Zuschlag();
    values.Anwender = setup.Anwender();
    values.ZeitForm = setup.ZeitForm();
}

// Writes every value, changed or not; nothing is compared with what is stored.
void WriteBaseSettings(TSetup& setup, const TBaseSettings& values)
{
    setup.SetMaVisible(values.MaVisible);
    setup.SetMinAbwesend(values.MinAbwesend);
    setup.SetMaxSchicht(values.MaxSchicht);
    setup.SetPauschalab(values.Pauschalab);
    setup.SetZuschlag(values.Zuschlag);
    setup.SetAnwender(values.Anwender);
    setup.SetVorschau(values.Vorschau);
    setup.SetZeitForm(values.ZeitForm);
}
