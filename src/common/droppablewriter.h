#ifndef QVN_DROPPABLEWRITER_H
#define QVN_DROPPABLEWRITER_H

#include <QPdfWriter>

class QPainter;

// A PDF writer whose document can be dropped unfinished at once: ending its
// painter the usual way first writes out the index of every object of every
// page, which takes long for a document of thousands of pages.
class DroppableWriter : public QPdfWriter
{
public:
    using QPdfWriter::QPdfWriter;

    // Ends `painter`, active on this writer, without ending the document.
    void drop(QPainter &painter);
};

#endif
