#ifndef QVN_COUNTEDSAVEFILE_H
#define QVN_COUNTEDSAVEFILE_H

#include <QSaveFile>

// A save file that remembers a write the file did not take whole. A write
// larger than the file's buffer goes straight to the disk: when the disk fills
// part way, Qt returns the short count and sets no error, and the streams
// (QDataStream, QTextStream) drop that count without a word. SafeWrite::commit
// reads whole() so that such a copy never replaces the file.
// It also keeps why the first open, write or flush failed, for the box that
// names the file: Qt's own error text is lost with a short count.
class CountedSaveFile : public QSaveFile
{
public:
    explicit CountedSaveFile(const QString &name) : QSaveFile(name) {}

    bool open(OpenMode mode) override;

    // False once a write was refused or cut short.
    bool whole() const { return !cut; }

    // Why the first failure happened, in WriteFailure's words; empty while none did.
    QString failure() const { return why; }
    // Keeps the reason of the call that has just failed, from its system
    // error number or else the file's error text, unless one is kept already.
    void noteFailure(int errorNumber);

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool cut = false;
    QString why;
};

#endif
