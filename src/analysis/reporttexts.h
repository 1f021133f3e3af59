#ifndef QVN_REPORTTEXTS_H
#define QVN_REPORTTEXTS_H

#include <QString>
#include <QStringList>

// The report's own prose, kept apart from the dialog that lays it out.
namespace ReportTexts {

QString overview();
QString videosNotice();
QString problemHelp();
// The six paragraphs that open the invariants section.
QStringList invariantsIntro();
// The references section as HTML paragraphs in a serif font.
QString referencesHtml();

} // namespace ReportTexts

#endif
