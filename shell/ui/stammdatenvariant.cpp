#include "shell/ui/stammdatenvariant.h"

#include "shell/ui/uservariant.h"

#include <algorithm>

namespace {

// Every variant; a new table is one more entry here.
const QList<TStammdatenVariant>& variants()
{
    static const QList<TStammdatenVariant> all{UserVariant()};
    return all;
}

} // namespace

const TStammdatenVariant* FindStammdatenVariant(QChar code)
{
    const auto& all = variants();
    const QChar upper = code.toUpper();
    const auto it = std::find_if(all.begin(), all.end(), [upper](const TStammdatenVariant& v) { return v.code == upper; });
    return it == all.end() ? nullptr : &*it;
}
