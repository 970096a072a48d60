/*
 * Builds the database state each test starts from and gives derived fixtures the means to check
 * what a window did to it. SetUp points the configuration variable at a temporary directory,
 * inserts the rows through t and loads the lookup lists last; TearDown clears the variable again.
 * A test then works on t.data, types with typeInto, and compares the outcome through stored, count
 * and messages, which read the database and the recorded messages rather than the widgets.
 */
#pragma once

// The staff the employee window tests work on: three active employees and one who left,
// with addresses, badges, vacation rows, a booking, and the master data of the drop-downs.

#include "tests/support/testdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace employee_windows {

using namespace Qt::Literals::StringLiterals;

enum : int { kWeber = 11, kKrause = 12, kNeu = 13, kAlt = 14 };

inline std::string joined(const QStringList& texts) { return texts.join(u" | "_s).toStdString(); }

class Staff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        // Keeps values drawn from this generator clear of the fixed keys below, the highest of
        // which is 51.
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 5000"_s);
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 1, u"TARIF_KURZ"_s, u"A"_s, u"TARIF_BEZ"_s, u"Tarif A"_s});
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 5, u"ABT_NR"_s, 1, u"GRP_KURZ"_s, u"L"_s, u"GRP_BEZ"_s, u"Lager"_s});
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 6, u"LA_NR"_s, 1, u"LA_NAME"_s, u"Montage"_s});
        t.insert(u"WOCHENMOD"_s, {u"WMOD_ID"_s, 7, u"WMOD_NAME"_s, u"Normal"_s, u"WMOD_BEG"_s, QDate(2020, 1, 1)});
        addEmployee(kWeber, 1001, u"Weber"_s, u"Anna"_s, false);
        addEmployee(kKrause, 1002, u"Krause"_s, u"Jonas"_s, false);
        addEmployee(kNeu, 1003, u"Neu"_s, u"Nina"_s, false);
        addEmployee(kAlt, 1004, u"Alt"_s, u"Otto"_s, true);
        // Only Weber gets drop-down values. Each number is a key inserted above (tariff 1, group
        // 5, wage type 6); the week model is written in lower case on purpose, while the list
        // holds "Normal".
        t.exec(u"UPDATE MITARBEITER SET MA_WMOD = 'normal', TRF_NR = 1, MA_GRPNR = 5, MA_STANDARDLOHNARTID = 6, "
               "MA_FAMSTA = 'h', MA_SEX = 'W', MA_TELBET = '17' WHERE MA_ID = ?"_s, {kWeber});
        t.insert(u"ADRESSEN"_s, {u"ADR_ID"_s, 21, u"ADR_MANR"_s, kWeber, u"ADR_KURZ"_s, u"Privat"_s, u"ADR_NAME1"_s,
                                 u"Weber"_s, u"ADR_ORT"_s, u"Görlitz"_s});
        t.insert(u"AUSWEIS"_s, {u"AW_ID"_s, 31, u"AW_MAID"_s, kWeber, u"AW_NR"_s, u"AB12"_s, u"AW_BEGIN"_s,
                                QDate(2020, 1, 1), u"AW_TERM1"_s, u"1"_s, u"AW_TERM2"_s, u"0"_s});
        // Dated with the running year, so the row stays current whenever the tests run.
        t.insert(u"URLAUB"_s, {u"UR_ID"_s, 41, u"MA_ID"_s, kWeber, u"URLB_JAHR"_s, QDate::currentDate().year(),
                               u"URLB_ANZTAGE"_s, 28, u"URLB_VORJAHR"_s, 2, u"URLB_VERFG"_s, 5});
        // The booking is Krause's alone: it blocks deleting Krause and leaves Weber deletable.
        t.insert(u"ZEITBU"_s, {u"ZS_ID"_s, 51, u"ZS_MAID"_s, kKrause, u"ZS_ART"_s, 1, u"ZS_BUDATE"_s, QDate(2026, 3, 2)});
        // Has to follow the inserts. A test that adds master data later must load the lists again.
        t.data->LoadLookupLists();
    }
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    void addEmployee(int id, int number, const QString& name, const QString& firstName, bool left)
    {
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, number, u"MA_NAME"_s, name, u"MA_VNAME"_s, firstName,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, left ? 1 : 0});
    }

    QVariant stored(const QString& column, int employee)
    {
        // A missing row yields an invalid QVariant, so isNull() alone cannot tell it from a stored
        // NULL.
        return t.rows(u"SELECT "_s + column + u" FROM MITARBEITER WHERE MA_ID = ?"_s, {employee}).value(0).value(0);
    }
    int count(const QString& table, const QString& column, int employee)
    {
        return t.rows(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + column + u" = ?"_s, {employee})[0][0].toInt();
    }

    // Replaces the text of a field as typed on the keyboard (umlauts included).
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        // A separate key press, so that an empty text still clears the field.
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    std::string messages() const { return joined(t.msgs.texts()); }

    // Declared before t and therefore destroyed after it.
    QTemporaryDir m_config;
    testing_support::TestData t;
};

} // namespace employee_windows
