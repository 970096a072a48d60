#pragma once

#include "absences/kalendertage.h"
#include "absences/neuauswertung.h"
#include "absences/urlaubsverwaltung.h"

#include <QDate>
#include <QList>
#include <QString>

class TData;

// One absence kind as the absence window lists and colours it.
struct TDataColor
{
    int ANWABW_ID = 0;
    QString ANWABW_BEZ;
    int COLOR = 0;  // a colour value (blue, green, red from the high byte down); 0 = none
};

// The colour of absences whose kind has none: yellow.
inline constexpr int kAbsenceDefaultColor = 0x00FFFF;
// The mark of a taken vacation day while no absence kind has the class "Urlaub".
inline constexpr int kVacationWithoutKind = -1;

// The warnings of a refused booking.
inline constexpr char16_t kMsgNoReason[] = u"Bitte wählen Sie erst den Abwensenheitsgrund aus.";
inline constexpr char16_t kMsgDurationUnreadable[] =
    u"Die Abwesenheitsdauer \"%1\" kann nicht gelesen werden.\r\n"
    u"Bitte geben Sie die Dauer in Stunden zwischen 0 und 24 ein (z. B. 7,5)\r\n"
    u"oder lassen Sie das Feld für eine ganztägige Abwesenheit leer.";

// Absences of an employee on his calendar days (MIKAL_ABW, the kind; MIKAL_ABWDAUER, the
// booked minutes, 0 for a whole day): booked onto the weekdays of a range, removed again,
// read for the year planner. A kind of the class "Urlaub" is the vacation of the vacation
// account (MIKAL_UIST): booking or removing it here does so there, and a taken vacation day
// shows here. After every change the changed days are evaluated again.
class TAbwesenheiten
{
public:
    explicit TAbwesenheiten(TData& data);

    // The absence kinds (ANWESABW with ANWABW_TYP 0) in the order the database returns
    // them; empty after a reported error.
    QList<TDataColor> LoadKinds();
    // The colour value of a kind: its COLOR, or kAbsenceDefaultColor for a kind without a
    // colour or missing from `kinds`.
    static int KindColor(const QList<TDataColor>& kinds, int kindId);
    static const TDataColor* FindKind(const QList<TDataColor>& kinds, int kindId);

    // The duration typed as hours: an empty text is 0 (a whole day); otherwise a number of
    // hours from 0 to 24 with "." or "," as decimal mark, as whole minutes (7,5 gives 450,
    // 4,25 gives 255). False for any other text.
    static bool ReadDuration(const QString& text, int& minutes);

    // The employee's absences of a year (kind per day) in date order; a taken vacation day
    // without a kind carries the vacation kind (kVacationWithoutKind when there is none).
    QList<TTagesmarke> Marks(int employeeId, int year);

    // Books the absence kind with the typed duration onto every weekday of first..last,
    // over whatever absence those days carried, creating the calendar years first where
    // needed, in one transaction; then evaluates the days again. Returns the booked days;
    // empty when the booking was refused (no kind, unreadable duration: the clerk is
    // warned) or failed (reported, nothing written).
    QList<QDate> Book(int employeeId, int kindId, const QString& durationText, const QDate& first, const QDate& last);

    // Asks whether the absences of first..last are to be removed; on "Ja" clears the kind,
    // the duration and the taken vacation of every weekday of the range in one transaction
    // and evaluates the days again. True when removed.
    bool Remove(int employeeId, const QDate& first, const QDate& last);

private:
    TData& m_data;
    TNeuauswertung m_reevaluation;
    TUrlaubsverwaltung m_vacation;
};
