/*
 * Keeps a user's rights as a string indexed by area and tells listeners about changes through
 * changed().
 */
#include "database/userdata.h"

TUserData::TUserData(QObject* parent) : QObject(parent) {}

int TUserData::GetRights(int area) const
{
    if (m_admin)
        return kRightsAll;
    if (area < 0 || area >= m_access.size())
        return 0;
    bool ok = false;
    const int digit = QString(m_access.at(area)).toInt(&ok, 16);
    return ok ? digit : 0;
}

void TUserData::SetRights(int area, int bits)
{
    if (area < 0)
        return;
    if (m_access.size() <= area)
        m_access = m_access.leftJustified(area + 1, QLatin1Char('0'));
    // The mask keeps the result to one digit: with "F" stored, SetRights(3, 5) pads to "F000" and
    // gives "F005".
    m_access[area] = QString::number(bits & kRightsAll, 16).toUpper().at(0);
    emit changed();
}

void TUserData::SetAccess(const QString& access)
{
    m_access = access.toUpper();
    emit changed();
}

void TUserData::SetAdmin(bool admin)
{
    m_admin = admin;
    emit changed();
}

void TUserData::Assign(int id, const QString& name, const QString& access, bool admin)
{
    m_id = id;
    m_name = name;
    m_access = access.toUpper();
    m_admin = admin;
    // Fired after all four fields are set, so that a slot never sees a half-replaced user.
    emit changed();
}
