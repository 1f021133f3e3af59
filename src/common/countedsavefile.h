#ifndef QVN_COUNTEDSAVEFILE_H
#define QVN_COUNTEDSAVEFILE_H

#include <QSaveFile>

// A save file that remembers a write the file did not take whole. A write
// larger than the file's buffer goes straight to the disk: when the disk fills
// part way, Qt returns the short count and sets no error, and the streams
// (QDataStream, QTextStream) drop that count without a word. SafeWrite::commit
// reads whole() so that such a copy never replaces the file.
class CountedSaveFile : public QSaveFile
{
public:
    explicit CountedSaveFile(const QString &name) : QSaveFile(name) {}

    // False once a write was refused or cut short.
    bool whole() const { return !cut; }

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool cut = false;
};

#endif
