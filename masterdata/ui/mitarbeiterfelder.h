#pragma once

#include "database/lookuplists.h"
#include "widgets/numberedit.h"

#include <QHash>
#include <QObject>
#include <functional>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;
class TData;
class TDateTimeField;
class TLookupLists;
class TMitarbeiterDaten;
class TRowFields;

// The fields of the employee window bound to the employee row, laid out in label and field
// pairs: each field types what the clerk enters into the row (an emptied field stores NULL)
// and shows the row again after it was read, posted or cancelled. Every field is named after
// its column.
class TMitarbeiterFelder : public QObject
{
    Q_OBJECT
public:
    TMitarbeiterFelder(TData& data, TMitarbeiterDaten& record, QObject* parent = nullptr);

    // The group "Allgemein": name, first name, personnel number, phone, entry date.
    QWidget* General(QWidget* parent);
    // The page "persönliche Daten".
    QWidget* PersonalPage(QWidget* parent);
    // The drop-downs and fields of the page "Einstellungen" in a grid layout on `page`; the
    // caller adds what stands below them.
    QGridLayout* SettingsFields(QWidget* page, const TLookupLists& lists);

    // A text field limited to the column's length.
    QLineEdit* text(const QString& field, QWidget* parent);
    TNumberEdit* number(const QString& field, TNumberEdit::Kind kind, double minimum, double maximum, QWidget* parent);
    // A date field for a column that always holds a date.
    TDateTimeField* date(const QString& field, QWidget* parent);
    // A date that may be missing: a check box ("cb" + field) switches the date field on.
    QWidget* optionalDate(const QString& field, QWidget* parent);
    // A drop-down of fixed entries that stores the entry's value, or hands it to `choose`
    // when given. With caseInsensitive the stored text is found among the entries without
    // regard to case (week model names).
    QComboBox* list(const QString& field, const QList<LookupEntry>& entries, QWidget* parent,
                     bool caseInsensitive = false, std::function<void(const QVariant&)> choose = {});
    // The employee's cost centre (KST_NR), chosen among the cost centres, with an empty
    // entry for none.
    QComboBox* costCentre(const QList<LookupEntry>& entries, QWidget* parent);

    // Shows the employee row in every field.
    void ShowRecord();
    // The field of a column; nullptr when there is none.
    QWidget* fieldOf(const QString& field) const { return m_fields.value(field); }
    // Takes the text of a focused date field into its column; false when the text is no date
    // (the field has told the clerk so and keeps the focus).
    bool CommitFocusedDate();

private:
    void bind(const QString& field, QWidget* widget, std::function<void()> show);
    void store(const QString& field, const QVariant& value);

    TData& m_data;
    TMitarbeiterDaten& m_record;
    TRowFields* m_rowFields;
    QHash<QString, QWidget*> m_fields;
    QList<std::function<void()>> m_shows;
    bool m_showing = false;
};
