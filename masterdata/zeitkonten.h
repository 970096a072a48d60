#pragma once

#include <QString>
#include <QVariant>

class TData;

// The numbers of the time accounts. Absence kinds and surcharge rules name their account by
// KNTO_NR, and 0 there means "no account", so an account never has the number 0 and no two
// accounts share a number.

// The highest account number plus 1 (1 when there is no account yet). IBMax reads 0 on a
// failure; a number taken meanwhile is then refused by AccountNumberRefusal.
int NextAccountNumber(TData& data);

// The message that refuses an account number typed for the account with the key `key`
// (invalid for a row not yet stored): empty or not above 0, or held by another account.
// Empty when the number may be stored.
QString AccountNumberRefusal(TData& data, const QVariant& number, const QVariant& key);

// The message that refuses giving the stored account with the key `key` the number
// `number` while absence kinds, surcharge rules or postings name it by its stored number;
// empty when the number stays or nothing names the account. `name` names the account in
// the message.
QString AccountRenumberRefusal(TData& data, const QVariant& key, const QVariant& number, const QString& name);

// "Das Zeitkonto <name>": how the messages name an account.
QString AccountSubject(const QString& name);
