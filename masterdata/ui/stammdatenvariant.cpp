/*
 * Keeps the list of table variants and finds them by code. The list is built on first use and
 * shared by lookup and registration.
 */
#include "masterdata/ui/stammdatenvariant.h"

#include "masterdata/ui/zeitmodellvariant.h"
#include "masterdata/ui/stammdatenvarianten.h"

#include <algorithm>

namespace {

// Every variant; a new table is one more entry here.
QList<TStammdatenVariant>& variants()
{
    static QList<TStammdatenVariant> all{TarifVariant(),         KostenstellenVariant(), ZeitkontenVariant(),
                                         AbwesenheitenVariant(), AnwesenheitenVariant(), GruppenVariant(),
                                         LohnartenVariant(),     ZuschlaegeVariant(),     ZeitmodellVariant()};
    return all;
}

// Only the searched code is raised to upper case: 'k' finds 'K', but a variant must itself carry
// an upper-case code to be found.
QList<TStammdatenVariant>::iterator findCode(QChar code)
{
    auto& all = variants();
    const QChar upper = code.toUpper();
    return std::find_if(all.begin(), all.end(), [upper](const TStammdatenVariant& v) { return v.code == upper; });
}

} // namespace

const TStammdatenVariant* FindStammdatenVariant(QChar code)
{
    const auto it = findCode(code);
    // Points into the list; a later registration may move or overwrite the entry.
    return it == variants().end() ? nullptr : &*it;
}

void RegisterStammdatenVariant(const TStammdatenVariant& variant)
{
    if (const auto it = findCode(variant.code); it != variants().end())
        *it = variant;
    else
        variants().append(variant);
}
