// The demo month of the manual (tools/demodata: November 2026, 25 employees on the models
// "Normal", with lump-sum breaks and the automatic go, and "Schicht", with day models and
// fixed breaks) evaluated and exported: every day's work components add up to its worked
// time, and both payroll files pay every employee exactly the evaluated work.

#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "exchange/lohnexport.h"
#include "exchange/xmlexport.h"
#include "tests/support/testdata.h"
#include "tools/demodata.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

class DemoMonat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DemoOptions options;
        options.employees = 25;
        options.month = QDate(2026, 11, 1);
        summary = GenerateDemoData(*t.data, options);
        ASSERT_TRUE(summary.ok);
        TZeitmodell model(t.data->Sql);
        t.data->BeginWork();
        TAbrechenlauf run(*t.data, model);
        run.RunBatch(0, summary.first, summary.last);  // the implausible days are evaluated all the same
        t.data->CommitWork(false);
        ASSERT_FALSE(run.DatabaseFailed());
    }

    // The evaluated worked minutes of the month per employee.
    std::map<int, qint64> evaluated()
    {
        std::map<int, qint64> minutes;
        for (const QVariantList& r : t.rows(u"SELECT MIKAL_MAID, SUM(MIKAL_IST) FROM MIKAL WHERE MIKAL_DATE BETWEEN ? AND ? "
                                            "GROUP BY MIKAL_MAID"_s,
                                            {summary.first, summary.last}))
            minutes[r[0].toInt()] = r[1].toLongLong();
        return minutes;
    }
    // The largest difference between exported and evaluated minutes of an employee.
    static qint64 largestDifference(const std::map<int, qint64>& exported, const std::map<int, qint64>& evaluated)
    {
        qint64 largest = 0;
        for (const auto& [employee, minutes] : evaluated) {
            const auto it = exported.find(employee);
            largest = std::max(largest, std::abs((it == exported.end() ? 0 : it->second) - minutes));
        }
        for (const auto& [employee, minutes] : exported)
            if (!evaluated.contains(employee))
                largest = std::max(largest, std::abs(minutes));
        return largest;
    }

    TestData t;
    DemoSummary summary;
};

TEST_F(DemoMonat, EveryDaysWorkComponentsAddUpToItsWorkedTime)
{
    const QList<QVariantList> days = t.rows(
        u"SELECT K.MIKAL_MAID, K.MIKAL_DATE, K.MIKAL_IST, M.MA_WMOD, "
        "COALESCE((SELECT SUM(EXTRACT(HOUR FROM Z.ZEIT) * 60 + EXTRACT(MINUTE FROM Z.ZEIT)) FROM ZBKOMP Z "
        "WHERE Z.MAID = K.MIKAL_MAID AND Z.DATUM = K.MIKAL_DATE AND Z.STATUS = 1), 0) "
        "FROM MIKAL K JOIN MITARBEITER M ON M.MA_ID = K.MIKAL_MAID WHERE K.MIKAL_DATE BETWEEN ? AND ? "
        "ORDER BY K.MIKAL_MAID, K.MIKAL_DATE"_s,
        {summary.first, summary.last});
    ASSERT_EQ(days.size(), qsizetype(summary.employees) * summary.first.daysInMonth());
    std::map<QString, int> workedDaysOfModel;
    for (const QVariantList& d : days) {
        EXPECT_EQ(d[4].toInt(), d[2].toInt()) << "employee " << d[0].toInt() << " on "
                                              << d[1].toDate().toString(u"dd.MM.yyyy"_s).toStdString();
        if (d[2].toInt() > 0)
            ++workedDaysOfModel[d[3].toString()];
    }
    EXPECT_GT(workedDaysOfModel[QString::fromUtf16(kDemoModelNormal)], 0);
    EXPECT_GT(workedDaysOfModel[QString::fromUtf16(kDemoModelShift)], 0);
    EXPECT_GT(t.rows(u"SELECT COUNT(*) FROM ZBKOMP WHERE STATUS = 3"_s)[0][0].toInt(), 0) << "days with lump sums";
}

TEST_F(DemoMonat, BothPayrollFilesPayEveryEmployeeTheEvaluatedWork)
{
    const std::map<int, qint64> worked = evaluated();

    QList<TLohnExportZeile> text;
    ASSERT_TRUE(ReadLohnExportRows(t.data->Sql, summary.first, summary.last, text));
    std::map<int, qint64> textWork;
    for (const TLohnExportZeile& r : text)
        if (r.art == TExportArt::Arbeit)
            textWork[r.maId] += r.Minuten();

    TXmlExportAuswahl choice;
    choice.first = summary.first;
    choice.last = summary.last;
    QList<TXmlExportZeile> xml;
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, choice, xml));
    const QStringList hours = XmlArbeitsstunden(xml, {});
    // The hundredths written per employee and wage type, and the minutes behind them.
    std::map<std::pair<int, QString>, qint64> written, minutes;
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const auto key = std::pair(xml[i].maId, XmlLohnart(xml[i], {}));
        written[key] += std::llround(QLocale(QLocale::German).toDouble(hours[i]) * 100);
        minutes[key] += xml[i].Minuten();
    }
    std::map<int, qint64> xmlWork;
    for (const auto& [key, hundredths] : written) {
        EXPECT_EQ(hundredths, (minutes[key] * 100 + 30) / 60) << "employee " << key.first << ", wage type "
                                                               << key.second.toStdString();
        xmlWork[key.first] += std::llround(hundredths * 0.6);  // exact to the minute: back to the minutes
    }

    const qint64 textDifference = largestDifference(textWork, worked);
    const qint64 xmlDifference = largestDifference(xmlWork, worked);
    std::cout << "November 2026, " << summary.employees << " employees: largest difference between exported and "
              << "evaluated work of an employee: text file " << textDifference << " min, XML file " << xmlDifference
              << " min\n";
    EXPECT_EQ(textDifference, 0);
    EXPECT_EQ(xmlDifference, 0);
}

} // namespace
