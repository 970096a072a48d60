#pragma once

#include "masterdata/zuschlagregel.h"
#include "widgets/basedialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TData;
class TDateTimeField;
class TNumberEdit;

// The surcharge rule dialog: name, what the surcharge depends on (working time, or the
// overtime of a day, week or month), the duration and clock windows, the kind of day, the
// weekdays, the holiday and the fixed date it applies to, and the account and percentage it
// is credited with. A new rule exists in the database while the dialog is open; "&Ok" checks
// and stores the rule, "&Abbrechen" asks before dropping changes and removes a new rule.
class TFrmEditZuschlag : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFrmEditZuschlag(TData& data, QWidget* parent = nullptr);

    // Opens the rule (key 0: a new one). False when it could not be created or read.
    bool Open(int key);
    int key() const { return m_stored.id; }
    bool isNew() const { return m_new; }

    // Shows the dialog for the rule modally; returns its key, 0 when a new rule was abandoned.
    static int EditSurcharge(TData& data, QWidget* parent, int key, bool isNew);

    // The rule as the controls show it now.
    TZuschlagRegel typedRule() const;
    // Shows a rule in the controls.
    void showRule(const TZuschlagRegel& rule);

    QLineEdit* nameEdit() const { return m_name; }
    QRadioButton* workingTimeButton() const { return m_workingTime; }
    QRadioButton* overtimeButton() const { return m_overtime; }
    QRadioButton* periodButton(TZuschlagRegel::Zeitraum period) const;
    QGroupBox* periodGroup() const { return m_periodGroup; }
    QWidget* dayPanel() const { return m_dayPanel; }
    QCheckBox* durationBox() const { return m_durationBox; }
    TNumberEdit* durationFrom() const { return m_durationFrom; }
    TNumberEdit* durationTo() const { return m_durationTo; }
    QCheckBox* clockBox() const { return m_clockBox; }
    TDateTimeField* clockFrom() const { return m_clockFrom; }
    TDateTimeField* clockTo() const { return m_clockTo; }
    QCheckBox* workingDayBox() const { return m_workingDay; }
    QCheckBox* dayOffBox() const { return m_dayOff; }
    QCheckBox* weekdayBox(Qt::DayOfWeek day) const { return m_weekdays[day - 1]; }
    QCheckBox* holidayBox() const { return m_holiday; }
    QComboBox* holidayList() const { return m_holidays; }
    QComboBox* accountList() const { return m_accounts; }
    TNumberEdit* percentEdit() const { return m_percent; }
    QRadioButton* alwaysButton() const { return m_always; }
    QRadioButton* highestOnlyButton() const { return m_highestOnly; }

public slots:
    void reject() override;

protected:
    bool validate() override;

private:
    QWidget* buildKind();
    QWidget* buildDuration();
    QWidget* buildDayPanel();
    QWidget* buildCredit();
    void fillLists();
    void selectHoliday(int holidayId);
    void updateVisibility();

    TData& m_data;
    TZuschlagRegeln m_rules;
    TZuschlagRegel m_stored;
    bool m_new = false;

    QLineEdit* m_name = nullptr;
    QRadioButton* m_workingTime = nullptr;
    QRadioButton* m_overtime = nullptr;
    QGroupBox* m_periodGroup = nullptr;
    std::array<QRadioButton*, 3> m_periods{};
    QCheckBox* m_durationBox = nullptr;
    TNumberEdit* m_durationFrom = nullptr;
    TNumberEdit* m_durationTo = nullptr;
    QWidget* m_dayPanel = nullptr;
    QCheckBox* m_clockBox = nullptr;
    TDateTimeField* m_clockFrom = nullptr;
    TDateTimeField* m_clockTo = nullptr;
    QCheckBox* m_beginBox = nullptr;
    QComboBox* m_beginWhen = nullptr;
    TDateTimeField* m_beginTime = nullptr;
    QCheckBox* m_endBox = nullptr;
    QComboBox* m_endWhen = nullptr;
    TDateTimeField* m_endTime = nullptr;
    QCheckBox* m_workingDay = nullptr;
    QCheckBox* m_dayOff = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QCheckBox* m_holiday = nullptr;
    QComboBox* m_holidays = nullptr;
    QCheckBox* m_fixedDay = nullptr;
    TDateTimeField* m_fixedDate = nullptr;
    QCheckBox* m_yearly = nullptr;
    QRadioButton* m_always = nullptr;
    QRadioButton* m_highestOnly = nullptr;
    QComboBox* m_accounts = nullptr;
    TNumberEdit* m_percent = nullptr;
};
