#pragma once

#include "engine/zeitscheibe.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

// The days of one employee that only the automatic go closed, as the checking screen marks
// them: black on orange with the hint "automatisch geschlossen um HH:mm", unlike a faulty
// booking.
class TAutomatischGeschlosseneTage
{
public:
    // Marks exactly these days.
    void Take(const QList<TAutomatischGeschlossen>& closed);
    void Clear() { m_days.clear(); }
    bool Contains(const QDate& day) const { return m_days.contains(day); }
    // "automatisch geschlossen um HH:mm" for a marked day, empty otherwise.
    QString Hint(const QDate& day) const;
    // The background, text colour and tooltip of a marked day's rows; null otherwise.
    QVariant Role(const QDate& day, int role) const;

    // The hint for the moment of an automatic go.
    static QString HintAt(TimeMs go);

private:
    QHash<QDate, TimeMs> m_days;
};
