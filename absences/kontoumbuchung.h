#pragma once

#include <QDate>
#include <QString>

class TData;

inline constexpr char16_t kMsgChooseAccounts[] = u"Bitte wählen Sie erst die Konten aus!";
inline constexpr char16_t kMsgZeroTime[] =
    u"Umbuchung mit Zeit = 0  nicht möglich.\r\nBitte geben Sie die umzubuchende Zeit an.";
inline constexpr char16_t kMsgSameAccount[] =
    u"\"von Zeitkonto\" und \"auf Zeitkonto\" sind dasselbe Konto.\r\nBitte wählen Sie zwei verschiedene Konten aus.";
inline constexpr char16_t kMsgChooseEmployee[] = u"Bitte wählen Sie erst einen Mitarbeiter aus.";
inline constexpr char16_t kMsgChooseDay[] = u"Bitte geben Sie erst den Buchungstag an.";
// %1 account name, %2 day, %3 balance and %4 the hours to transfer, as "h:mm".
inline constexpr char16_t kMsgOverdraw[] =
    u"Das Zeitkonto \"%1\" weist am %2 nur %3 Stunden aus;\r\numgebucht werden sollen %4 Stunden.\r\n"
    u"Soll trotzdem umgebucht werden ?";
// %1 the hours, %2 and %3 the account names.
inline constexpr char16_t kMsgTransferred[] = u"%1 Stunden wurden von \"%2\" auf \"%3\" umgebucht.";

// A transfer of time between two time accounts of an employee, as the clerk enters it.
struct TUmbuchung
{
    int employeeId = 0;
    QDate day;           // the booking day
    int fromAccount = 0; // KNTO_NR; 0 = none chosen
    int toAccount = 0;
    QString hoursText;   // hours, "." or "," as decimal mark
};

// Transfers between time accounts (postings in KONTENDAT, in minutes). A transfer is two
// postings on the booking day: the time taken from the source account and the same time
// put on the target account, written together in one transaction or not at all. An
// account's balance is the sum of the employee's postings on it up to a day.
class TKontoUmbuchung
{
public:
    explicit TKontoUmbuchung(TData& data);

    // The employee's balance of the account at the end of the day, in minutes; 0 after a
    // reported error.
    int Balance(int employeeId, int account, const QDate& day);
    // The account's name (KNTO_NAME), or its number when it is not listed.
    QString AccountName(int account) const;

    // Checks the transfer in this order and warns at the first failing check: source
    // account, target account, hours above 0, an employee, a booking day, two different
    // accounts. When the source account's balance on the day does not cover the hours, asks
    // whether to transfer anyway ("Nein" by default). Writes both postings in one
    // transaction and tells the clerk. True when written.
    bool Transfer(const TUmbuchung& transfer);

private:
    TData& m_data;
};
