#include "masterdata/basiswerte.h"

#include "database/data.h"
#include "database/ibvaluelist.h"
#include "database/messages.h"

namespace {

const QString kSection = QStringLiteral("Zeitscheibe");
const QString kKey = QStringLiteral("LohnartErzwingen");

} // namespace

TBasisWerte ReadBasisWerte(TData& data)
{
    const TBaseSettings& s = data.BaseSettings;
    TBasisWerte values{s.MinAbwesend, s.MaxSchicht, s.Pauschalab, s.Anwender, s.Zuschlag, true};
    try {
        TIBValueList list(data.IBDB);
        values.lohnartErzwingen = list.ReadBool(kSection, kKey, true);
    } catch (const db::DbError& e) {
        messages().error(e.message());
    }
    return values;
}

bool WriteBasisWerte(TData& data, const TBasisWerte& values)
{
    TBaseSettings& s = data.BaseSettings;
    s.MinAbwesend = values.minAbwesend;
    s.MaxSchicht = values.maxSchicht;
    s.Pauschalab = values.pauschalab;
    s.Anwender = values.anwender;
    s.Zuschlag = values.zuschlag;
    data.WriteBaseSettings();
    try {
        TIBValueList list(data.IBDB);
        list.WriteBool(kSection, kKey, values.lohnartErzwingen);
        return true;
    } catch (const db::DbError& e) {
        messages().error(e.message());
        return false;
    }
}
