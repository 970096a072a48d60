#pragma once

// The master-table windows and dialogs driven offscreen on a fresh database: a clerk with
// every right, a few time accounts, holidays of the current year and one employee.

#include "database/userdata.h"
#include "masterdata/ui/frmeditstammdaten.h"
#include "tests/support/testdata.h"
#include "tests/support/whenshown.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace master_windows {

using namespace Qt::Literals::StringLiterals;
using testing_support::whenShown;

inline std::string joined(const QStringList& texts) { return texts.join(u" | "_s).toStdString(); }

constexpr int kEmployee = 900;

class MasterWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 5000"_s);
        t.insert(u"ZEITKONTEN"_s, {u"KNTO_ID"_s, 1, u"KNTO_NR"_s, 1, u"KNTO_NAME"_s, u"Gleitzeit"_s});
        t.insert(u"ZEITKONTEN"_s, {u"KNTO_ID"_s, 2, u"KNTO_NR"_s, 3, u"KNTO_NAME"_s, u"Zuschläge"_s});
        const int year = QDate::currentDate().year();
        t.insert(u"FEIERTAG"_s, {u"FID"_s, 61, u"ART"_s, 1, u"JAHR"_s, year, u"BEZ"_s, u"Neujahr"_s, u"SORTDATE"_s,
                                 QDate(year, 1, 1), u"DATUM"_s, QDate(year, 1, 1).toString(u"dd.MM.yyyy"_s), u"AKTIV"_s, 1});
        t.insert(u"FEIERTAG"_s, {u"FID"_s, 62, u"ART"_s, 1, u"JAHR"_s, year, u"BEZ"_s, u"1. Weihnachtstag"_s, u"SORTDATE"_s,
                                 QDate(year, 12, 25), u"DATUM"_s, QDate(year, 12, 25).toString(u"dd.MM.yyyy"_s), u"AKTIV"_s, 1});
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, kEmployee, u"MA_NR"_s, 1001, u"MA_NAME"_s, u"Weber"_s, u"MA_VNAME"_s,
                                    u"Anna"_s, u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0});
        t.data->LoadLookupLists();
        current.SetAdmin(true);
    }
    void TearDown() override
    {
        m_window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    TFrmEditStammdaten& open(char code)
    {
        m_window = std::make_unique<TFrmEditStammdaten>(*t.data, current);
        EXPECT_TRUE(m_window->SetupFor(QLatin1Char(code)));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return *m_window;
    }
    void trigger(const char* action) { m_window->action(QString::fromLatin1(action))->trigger(); }

    QList<QVariantList> rows(const QString& statement, const QVariantList& params = {}) { return t.rows(statement, params); }
    QVariant value(const QString& statement, const QVariantList& params = {})
    {
        return t.rows(statement, params).value(0).value(0);
    }

    // Replaces the text of a field as typed on the keyboard (umlauts included).
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // Opens the cell's editor in the grid and types the text into it (the editor stays open).
    static QLineEdit* typeIntoCell(QTableView* grid, int row, int column, const QString& text)
    {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            return nullptr;
        typeInto(editor, text);
        return editor;
    }

    std::string messages() const { return joined(t.msgs.texts()); }

    // The list as the clerk sees it once the window settled: no column of row numbers, and
    // every column whole in the window (nothing to scroll sideways to).
    static void expectWholeColumnsWithoutRowNumbers(QTableView* grid)
    {
        QApplication::processEvents();
        EXPECT_FALSE(grid->verticalHeader()->isVisible()) << "row numbers are shown";
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "a column is cut off";
        const int last = grid->model()->columnCount() - 1;
        const QString heading = grid->model()->headerData(last, Qt::Horizontal).toString();
        EXPECT_GE(grid->columnWidth(last), grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading))
            << "the last column is narrower than its heading";
    }

    QTemporaryDir m_config;
    testing_support::TestData t;
    TUserData current;
    std::unique_ptr<TFrmEditStammdaten> m_window;
};

} // namespace master_windows
