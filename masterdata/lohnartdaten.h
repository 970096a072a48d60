#pragma once

#include "database/editablerowmodel.h"

#include <QDate>
#include <QObject>
#include <QString>

class TData;

// One wage type as its dialog edits it: the values of the LOHNARTEN row and the grid of its
// badges (LA_AUSWEIS). The badges are rows of an editable row model, each stored when the
// clerk leaves it; the wage type's own values are stored by Save. A new wage type is stored
// at once, so that its badges have a row to refer to; abandoning it deletes it again with
// every badge it was given.
class TLohnartDaten : public QObject
{
    Q_OBJECT
public:
    // The field a refused save puts the focus on.
    enum class Field { None, Number, Name, ExportNumber };

    struct Values
    {
        QString number;        // LA_NR as typed
        QString name;          // LA_NAME
        bool terminal = false; // LA_TERM
        QString exportNumber;  // LA_EXPORTNR as typed; empty stores NULL
        bool operator==(const Values&) const = default;
    };

    // The orders of the badge grid.
    enum class BadgeOrder { Number, Begin, End };

    explicit TLohnartDaten(TData& data, QObject* parent = nullptr);

    // Creates a wage type with the highest number plus 1 and the name "Lohnart " followed by
    // that number, stored at once, and opens its (empty) badge grid. Returns the key, 0
    // after a reported error.
    int Create();
    // Reads the wage type and its badges. False when it cannot be read or no longer exists.
    bool Load(int key);
    int key() const { return m_key; }
    bool isNew() const { return m_new; }
    const Values& values() const { return m_values; }

    // The checks of "Übernehmen" in their order (shown as errors): a number not above 0, a
    // number or name another wage type has, an empty name, an export number that is no
    // whole number. Field::None when the values may be saved.
    Field Check(const Values& values, QString* message = nullptr);
    // Posts the pending badge row, checks and stores the values. False when a check or a
    // post refused (its field in *focus) or a statement failed.
    bool Save(const Values& values, Field* focus = nullptr);
    // Drops the pending badge edit; a wage type created by Create is deleted with its badges.
    void Cancel();

    TEditableRowModel& badges() { return m_badges; }
    // A new badge row, pending: empty number, valid from today, at all four terminal groups.
    // Its row, or -1 when the pending badge could not be posted first.
    int AddBadge(const QDate& today = QDate::currentDate());
    // Reads the badges again in another order (after posting the pending one); false when
    // that post was refused.
    bool SortBadges(BadgeOrder order);
    BadgeOrder badgeOrder() const { return m_order; }

private:
    void setUpBadges();
    bool openBadges();
    QString badgeRefusal(const TRecord& row) const;

    TData& m_data;
    TEditableRowModel m_badges;
    int m_key = 0;
    bool m_new = false;
    Values m_values;
    BadgeOrder m_order = BadgeOrder::Number;
};
