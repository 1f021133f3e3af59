/*
 * Compares the whole HTML of the report's references paragraph with a fixed text, in a test that
 * needs no window.
 */
#include "analysis/reporttexts.h"

#include <QtTest>

class TestReportTexts : public QObject
{
    Q_OBJECT
private slots:
    void references();
};

// The references paragraph names the version shown everywhere else.
void TestReportTexts::references()
{
    // The version is spelled out in the expected text, so a new version number means changing this
    // string too.
    QCOMPARE(ReportTexts::referencesHtml(),
             QString("<p style=\"font-family:serif\">Quelvan-III Documentation, version 3.2.10: this report, "
                     "assembled from the descriptions that every item of the white board carries.</p>"
                     "<p style=\"font-family:serif\">Item information: the property dialog of every white-board "
                     "item, with its description and its current value.</p>"));
}

QTEST_GUILESS_MAIN(TestReportTexts)
#include "tst_reporttexts.moc"
