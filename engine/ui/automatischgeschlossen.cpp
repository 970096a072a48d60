/*
 * Keeps one lookup from day to closing moment and answers a view's role queries from it: Take
 * replaces the lookup, Role and Hint read it, and HintAt words the tooltip.
 */
#include "engine/ui/automatischgeschlossen.h"

#include <QColor>

namespace {

const QColor kMarkedBackground(255, 190, 110);

} // namespace

void TAutomatischGeschlosseneTage::Take(const QList<TAutomatischGeschlossen>& closed)
{
    m_days.clear();
    // If a day is listed twice, the later entry wins, because QHash::insert replaces the value of
    // an existing key.
    for (const TAutomatischGeschlossen& day : closed)
        m_days.insert(day.day, day.go);
}

QString TAutomatischGeschlosseneTage::Hint(const QDate& day) const
{
    const auto it = m_days.constFind(day);
    return it == m_days.constEnd() ? QString() : HintAt(it.value());
}

QVariant TAutomatischGeschlosseneTage::Role(const QDate& day, int role) const
{
    if (!m_days.contains(day))
        return {};
    if (role == Qt::BackgroundRole)
        return kMarkedBackground;
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    if (role == Qt::ToolTipRole)
        return Hint(day);
    return {};
}

QString TAutomatischGeschlosseneTage::HintAt(TimeMs go)
{
    return QStringLiteral("automatisch geschlossen um %1").arg(tv::toDateTime(go).toString(QStringLiteral("HH:mm")));
}
