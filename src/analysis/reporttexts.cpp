/*
 * Supplies the fixed English prose of the report, which does not pass through translation.
 * Report::slot_update asks for a text when the box of its section is checked and appends it to the
 * document: four of the five go in as plain text, where a line feed starts a new paragraph, and
 * the references go in as HTML. The functions share no state and can be called in any order.
 */
#include "analysis/reporttexts.h"

#include "common/buildinfo.h"

// Gives three paragraphs in one string, parted by line feeds that the text cursor turns into
// paragraph breaks, so one call of Report::write gives all three the same style. The last has no
// closing line feed, which would add an empty paragraph.
QString ReportTexts::overview()
{
    // The pieces are joined as they stand: the space that ends a piece keeps its last word apart
    // from the next one.
    return QStringLiteral(
        "Quelvan is a research tool for extremal graph theory. It searches for graphs that make a chosen "
        "expression of graph invariants as small or as large as possible, keeps the best graphs it meets in a "
        "database, and derives from that database linear inequalities between invariants that hold on every "
        "graph stored, as conjectures to be proved or refuted.\n"
        "This third version grows out of two earlier versions of the tool. It keeps their principle: a problem "
        "is composed on a white board from invariants, operators, constraints and objectives, and the search "
        "explores the simple graphs of a range of orders by variable neighbourhood search. A set of predefined "
        "constraints (connectivity, biconnectivity, bounds on the maximum degree and on the diameter, and "
        "comparisons between any two values) restricts the graphs searched. The neighbourhoods of the search "
        "are transformations that rewire 2 to 5 vertices at a time; the aggressivity setting chooses how large "
        "these transformations may become.\n"
        "Several objectives are optimised natively: the search keeps a set of non-dominated current solutions "
        "instead of combining the objectives into a single number, and the constraints are handled in "
        "lexicographic order, a graph that violates fewer and smaller constraints being preferred before the "
        "objectives are compared.");
}

// One paragraph without a closing line feed; the report makes the gap below it with a separate
// write in the same style.
QString ReportTexts::videosNotice()
{
    return QStringLiteral("Short introductory videos on composing a problem, running a search and reading "
                          "its conjectures are offered on the Quelvan download page.");
}

// The last sentence announces the figure that slot_update inserts right after this text, so it has
// to stay last.
QString ReportTexts::problemHelp()
{
    return QStringLiteral(
        "A problem is defined on the white board. Items are placed from the item list of the board's context "
        "menu and linked by the argument relation: select two items, then press the key 1, 2, 3 or 4; the lower "
        "of the two items becomes argument 1, 2, 3 or 4 of the upper one. Pressing the same key again on the "
        "same pair removes the link.\n"
        "The items lie in three stacks. The invariants, which take no argument, form the first stack; the "
        "operators form the second; statistics and constraints, which are arguments of nothing, form the "
        "third. The objective stands above all of them. The height of an item in its stack follows the order "
        "in which the items were inserted, and the colour of a link tells which argument it feeds.\n"
        "The figure below shows the white board holding a problem.");
}

// Each entry is written as a paragraph of its own and so needs no line feed. The second entry
// counts and names the subsections, and the four after it describe them in the order the report
// prints them, so a new subsection means changing both.
QStringList ReportTexts::invariantsIntro()
{
    return {
        QStringLiteral("In this document the word invariant stands for any value computed from a graph, "
                       "whether or not it depends on how the vertices are numbered."),
        QStringLiteral("This section has four subsections: values, vectors, matrices and families."),
        QStringLiteral("Values are single numbers that do not depend on the numbering of the vertices: they "
                       "are invariants in the graph-theoretical sense."),
        QStringLiteral("Vectors hold one entry per vertex; their entries follow the numbering of the "
                       "vertices, so the same graph numbered differently gives a permuted vector."),
        QStringLiteral("Matrices hold one entry per pair of vertices and, like vectors, depend on the "
                       "numbering of the vertices."),
        QStringLiteral("Families are yes-or-no properties: a graph belongs to the family or not. They can "
                       "restrict or describe the graphs found, but they cannot guide the optimisation."),
    };
}

// Read as HTML, unlike the other texts, so a literal less-than sign or ampersand in the prose has
// to be escaped. The font is named in the paragraphs because insertHtml applies none of the
// report's styles.
QString ReportTexts::referencesHtml()
{
    // The version text joins the HTML as it stands and is parsed with it.
    return QStringLiteral("<p style=\"font-family:serif\">Quelvan-III Documentation, version ") + qvnVersionText()
        + QStringLiteral(": this report, assembled from the descriptions that every item of the white board "
                         "carries.</p>"
                         "<p style=\"font-family:serif\">Item information: the property dialog of every "
                         "white-board item, with its description and its current value.</p>");
}
