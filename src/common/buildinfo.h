#ifndef QVN_BUILDINFO_H
#define QVN_BUILDINFO_H

#include <QString>

// The version and build texts that the title, the about box, the report and
// the update check show.

// The version as shown, "major.minor.patch".
QString qvnVersionText();

// The number the update check sends: major + minor / 100 + patch / 10000,
// with six significant digits, shortest form.
QString qvnReleaseNumber();
QString qvnReleaseNumber(int major, int minor, int patch);

// The day the library was built, as the compiler writes it ("Dec  4 2025").
// Defined once, so every text that shows it shows the same day.
QString qvnBuildDate();

#endif
