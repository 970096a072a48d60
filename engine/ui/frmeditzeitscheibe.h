#pragma once

#include "database/timevalue.h"
#include "widgets/basedialog.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QComboBox;
class TDateTimeField;
class QFormLayout;
class QLabel;
class QLineEdit;
class TData;

// The dialog "Bearbeite Zeitbuchung": changes one raw booking (ZEITBU) of an employee or
// adds a new one by hand, taking the selected booking as template. "Übernehmen" checks
// the fields and writes the row in the shared transaction, which it commits; closing
// otherwise offers to store when moment, order number or kind were changed.
class TFrmEditZeitscheibe : public TBaseDialog
{
    Q_OBJECT
public:
    // Booking kinds as the drop-down "Buchungsart" lists them (the position is ZS_ART).
    enum Kind { NoKind = 0, Kommt, Geht, InPause, AusPause, LohnartBeginn, LohnartEnde, AuftragBeginn, AuftragEnde };

    // Fills the drop-downs and reads the setting LohnartErzwingen. clock is the source of
    // "now" for the future check and the change moment (empty: the current local time).
    explicit TFrmEditZeitscheibe(TData& data, QWidget* parent = nullptr, std::function<QDateTime()> clock = {});

    // Sets the dialog up for one booking: in edit mode the booking bookingKey is changed,
    // in add mode a new booking of employeeId is stored, with the booking bookingKey (when
    // 1 or more) as template. Starts the shared transaction.
    void EditBooking(int bookingKey, const QString& personnelNumber, bool edit, int employeeId,
                     const QString& displayName);

    // Shows the dialog set up by EditBooking modally; returns whether a booking was stored.
    static bool Execute(TData& data, int bookingKey, const QString& personnelNumber, bool edit, int employeeId,
                        const QString& displayName, QWidget* parent);

    // The key of the stored booking (the new one in add mode); 0 while nothing was stored.
    int storedKey() const { return m_storedKey; }
    bool stored() const { return m_storedKey != 0; }
    bool lohnartErzwingen() const { return m_lohnartErzwingen; }

    QLineEdit* employeeField() const { return m_employee; }
    TDateTimeField* datePicker() const { return m_date; }
    TDateTimeField* timePicker() const { return m_time; }
    QComboBox* kindBox() const { return m_kind; }
    QLineEdit* orderField() const { return m_order; }
    QComboBox* wageTypeBox() const { return m_wageType; }
    QLineEdit* costCentreField() const { return m_costCentre; }
    QLineEdit* costUnitField() const { return m_costUnit; }
    QLabel* orderLabel() const { return m_orderLabel; }
    QLabel* wageTypeLabel() const { return m_wageTypeLabel; }
    QLabel* costCentreLabel() const { return m_costCentreLabel; }
    QLabel* costUnitLabel() const { return m_costUnitLabel; }

    void reject() override;

protected:
    // "Übernehmen": the checks, then the row is written and committed.
    bool validate() override;

private:
    // The values a booking is set up with, compared on closing.
    struct Loaded
    {
        int kind = NoKind;
        QString order;
        TimeMs moment = tv::kUnset;
        int wageType = 0;
        QString costCentre;
        QString costUnit;
    };
    // What "Übernehmen" writes once every check passed.
    struct Booking
    {
        int kind = NoKind;
        TimeMs moment = 0;
        QString order;
        int wageType = 0;
        QString costCentre;
        QString costUnit;
    };

    void buildFields();
    QLabel* addRow(QFormLayout* form, const QString& caption, QWidget* field);
    void readLohnartErzwingen();
    Loaded readBooking(int key);
    void showLoaded();
    void enableFieldsForKind(int kind);
    TimeMs shownMoment() const;
    bool changedSinceLoaded() const;
    bool checkedBooking(Booking& booking) const;
    bool store(const Booking& booking);

    TData& m_data;
    std::function<QDateTime()> m_clock;
    bool m_lohnartErzwingen = true;
    int m_bookingKey = 0;
    bool m_edit = false;
    int m_employeeId = 0;
    Loaded m_loaded;
    int m_storedKey = 0;

    QLineEdit* m_employee = nullptr;
    TDateTimeField* m_date = nullptr;
    TDateTimeField* m_time = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_order = nullptr;
    QComboBox* m_wageType = nullptr;
    QLineEdit* m_costCentre = nullptr;
    QLineEdit* m_costUnit = nullptr;
    QLabel* m_orderLabel = nullptr;
    QLabel* m_wageTypeLabel = nullptr;
    QLabel* m_costCentreLabel = nullptr;
    QLabel* m_costUnitLabel = nullptr;
};
