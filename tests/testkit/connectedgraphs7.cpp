/*
 * Supplies a fixed list of small graphs as text, so that a test can run over them without calling
 * an outside generator. The names sit in one literal compiled into the program, and each call cuts
 * that literal at its white space and returns a new list, in the order in which the names are
 * written. The split is done again on each call, so a caller that needs the list repeatedly does
 * better to keep it. The names are not parsed or checked here: a mistyped one is passed on as it
 * stands.
 */
#include "connectedgraphs7.h"

#include <QRegularExpression>

// Written by nauty's "geng -c 7": the connected graphs of order 7, one of each
// isomorphism class, in graph6.
QStringList ConnectedGraphs7::graph6()
{
    // The literal is raw because graph6 uses the characters from '?' to '~', the backslash among
    // them, which an ordinary literal would take for an escape. That range has no white space,
    // parenthesis or double quote, so blanks and line breaks can separate the names and no name
    // can close the literal early. Each name has five characters: one for the order, then 7 * 6 /
    // 2 = 21 vertex pairs at six bits a character, which takes 4. A remark written inside the
    // literal would become entries of the list.
    static const char *const LIST = R"(
F??Fw F?AFo F?AFw F?BDo F?B@w F?BFo F?BDw F?BFw F?Bco F?Beo F?Bcw F?Bfo F?Bew F?Bfw F?BvO F?Bvo
F?BvW F?Bvw F?B~o F?B~w F?`F_ F?`Fo F?`Fw F?bB_ F?bF_ F?bDo F?bBo F?bDg F?bFo F?bFg F?bFw F?`e_
F?`cg F?`f_ F?`eo F?`eg F?`cw F?`fo F?`fg F?`ew F?`fw F?aN_ F?aNo F?aNw F?bao F?bf_ F?beo F?bbo
F?beg F?bcw F?baw F?bfo F?bfg F?bew F?bbw F?bfw F?`v? F?`uO F?`v_ F?`vO F?`vG F?`uW F?`vo F?`vg
F?`vW F?`vw F?bN_ F?bLo F?bNo F?bNg F?bLw F?bNw F?bv_ F?bvO F?bro F?bvo F?bvg F?bvW F?brw F?bvw
F?bmo F?bno F?bmw F?bnw F?b~o F?b~w F?rF_ F?rDo F?rFo F?rFw F?qb_ F?q`o F?q_w F?qf_ F?qeo F?qdo
F?qbo F?qcw F?qaw F?qfo F?qew F?qbw F?qfw F?ov? F?otO F?opo F?osW F?ov_ F?ovO F?oto F?ouW F?otW
F?ovo F?ovW F?ovw F?re_ F?rf_ F?reo F?rdo F?reg F?rfo F?rfg F?rew F?rdw F?rfw F?qr_ F?qrO F?qpo
F?qv_ F?qvO F?qto F?qro F?qvG F?qtg F?qrg F?quW F?qvo F?qvg F?qvW F?qtw F?qrw F?qvw F?rN_ F?rNo
F?rLw F?rNw F?qn_ F?qmo F?qlo F?qjo F?qkw F?qno F?qmw F?qjw F?qnw F?o~_ F?o~O F?o|o F?o}W F?o|W
F?o~o F?o~W F?o~w F?rv_ F?rvo F?rvg F?rvw F?rn_ F?rno F?rng F?rmw F?rnw F?q~_ F?q~o F?q~g F?q~W
F?q|w F?qzw F?q~w F?r~o F?r~w F?zf_ F?zcw F?zfo F?zew F?zfw F?zV_ F?zVO F?zUo F?zTo F?zUW F?zTW
F?zPw F?zVo F?zVW F?zTw F?zVw F?zv_ F?zvO F?zuo F?zvo F?zvg F?zvw F?zno F?zmw F?znw F?z^o F?z\w
F?z^w F?z~w F?~v_ F?~vo F?~vW F?~vw F?~~w FCOf? FCOf_ FCOfo FCOfw FCQb? FCQf? FCQe_ FCQb_ FCQeO
FCQbO FCQeG FCQf_ FCQfO FCQeo FCQbo FCQfG FCQeW FCQfo FCQfg FCQfW FCQfw FCQV_ FCQVO FCQVo FCQVg
FCQVw FCR`o FCRf_ FCReo FCRdo FCRfG FCReg FCRdg FCRbg FCRcw FCR`w FCRfo FCRfg FCRew FCRdw FCRfw
FCRV? FCRV_ FCRVO FCRTo FCRVo FCRVg FCRVW FCRTw FCRVw FCQrO FCQv_ FCQvO FCQuo FCQug FCQuW FCQrW
FCQvo FCQvg FCQvW FCQuw FCQvw FCRv_ FCRvO FCRuo FCRto FCRvo FCRvg FCRvW FCRuw FCRtw FCRvw FCR^o
FCR^w FCR~o FCR~w FCp`_ FCpf? FCpe_ FCpd_ FCpb_ FCpeO FCpdO FCpbO FCpeG FCpdG FCpf_ FCpfO FCpeo
FCpdo FCpbo FCpfG FCpeg FCpdg FCpeW FCpfo FCpfg FCpfW FCpfw FCpV? FCpV_ FCpVO FCpVo FCpVw FCrf_
FCrfO FCreo FCrdo FCrbo FCreW FCrfo FCrfg FCrfW FCrfw FCrRo FCrVG FCrVo FCrVg FCrVW FCrVw FCpv?
FCptO FCpv_ FCpvO FCpuo FCpug FCprg FCpvo FCpvg FCpvW FCpuw FCpvw FCrJo FCrLW FCrHw FCrNo FCrNW
FCrLw FCrJw FCrNw FCqn_ FCqno FCqnW FCqnw FCrro FCrvo FCrvg FCruw FCrrw FCrvw FCrno FCrng FCrnW
FCrmw FCrlw FCrjw FCrnw FCr^o FCr^w FCr~o FCr~w FCXf? FCXe_ FCXf_ FCXfO FCXeo FCXfo FCXfW FCXfw
FCZf? FCZb_ FCZeO FCZbO FCZco FCZf_ FCZfO FCZeo FCZbo FCZfG FCZeg FCZbg FCZfo FCZfg FCZfW FCZew
FCZbw FCZfw FCZV? FCZUO FCZTO FCZSo FCZV_ FCZVO FCZUo FCZTo FCZUg FCZTg FCZVo FCZVg FCZVW FCZUw
FCZTw FCZVw FCZN_ FCZMo FCZLo FCZJo FCZNG FCZMg FCZLg FCZJg FCZMW FCZLW FCZKw FCZIw FCZHw FCZNo
FCZNg FCZNW FCZMw FCZLw FCZJw FCZNw FCXn_ FCXnO FCXmo FCXmW FCXkw FCXno FCXnW FCXmw FCXnw FCY^_
FCY^O FCY]o FCY^G FCY]g FCY[w FCY^o FCY^g FCY^W FCY]w FCY^w FCZv_ FCZvo FCZvg FCZvw FCZn_ FCZno
FCZng FCZnW FCZmw FCZjw FCZnw FCZ^_ FCZ^o FCZ^g FCZ]w FCZ\w FCZ^w FCZ~o FCZ~w FCde_ FCdeG FCdcg
FCdf_ FCdeo FCdfG FCdeg FCdcw FCdfo FCdfg FCdew FCdfw FCe^o FCe^w FCfvo FCfvg FCfvW FCfuw FCfvw
FCf^o FCf\w FCf^w FCf~o FCf~w FCzf_ FCzfO FCzbo FCzeW FCzbW FCzcw FCzaw FCzfo FCzfW FCzew FCzbw
FCzfw FCxv? FCxv_ FCxvO FCxuW FCxrW FCxsw FCxvo FCxvW FCxuw FCxvw FCzro FCzvo FCzvg FCzrw FCzvw
FCzno FCznW FCzmw FCzjw FCznw FCz^o FCz^g FCz]w FCz\w FCz^w FCx}w FCx~w FCz~w FCvfO FCveo FCvdo
FCvbo FCvfG FCveg FCvdg FCvbg FCvdW FCvbW FCvcw FCvaw FCv`w FCvfo FCvfg FCvfW FCvew FCvdw FCvbw
FCvfw FCvRW FCvVo FCvVW FCvTw FCvVw FCuto FCuuW FCurW FCusw FCuvo FCuvW FCuuw FCuvw FCvvo FCvvg
FCvtw FCvvw FCv^o FCv\w FCv^w FCu~w FCv~w FC~vo FC~vW FC~uw FC~vw FC~~w FErvo FErvg FErvW FEruw
FErtw FErvw FEr^o FEr^w FEr~o FEr~w FEhf? FEhe_ FEhd_ FEhf_ FEheo FEhbo FEhfo FEhfw FEjf_ FEjeo
FEjbo FEjfG FEjeg FEjdg FEjfo FEjfg FEjfw FEiro FEitW FEivo FEivg FEivW FEitw FEivw FEhv? FEhuO
FEhvO FEhuo FEhto FEhro FEhtg FEhvo FEhvg FEhuw FEhtw FEhvw FEjvo FEjvg FEjvW FEjuw FEjtw FEjrw
FEjvw FEj^o FEj]w FEj\w FEj^w FEh}o FEhzo FEh~o FEh}w FEhzw FEh~w FEj~o FEj~w FEzf_ FEzfO FEzeW
FEzfo FEzfW FEzfw FEzV_ FEzVO FEzUo FEzUg FEzTg FEzSw FEzPw FEzVo FEzVg FEzUw FEzTw FEzVw FEzvO
FEzvo FEzvg FEzvw FEzno FEznW FEznw FEz~w FEvvo FEvvg FEvvW FEvvw FEv^o FEv\w FEv^w FEu~o FEu~g
FEu|w FEu~w FEv~w FEnf_ FEnbo FEndg FEnbg FEncw FEnaw FEnfo FEnfg FEnew FEnbw FEnfw FEnvo FEnvg
FEnvW FEnvw FEl~o FEl}w FEl~w FEn~w FE~vo FE~vW FE~uw FE~tw FE~vw FE~~w FFzf_ FFzeo FFzfo FFzfw
FFzvO FFzvo FFzvg FFzvw FFz~o FFz~w FF~~w FQhV? FQhV_ FQhVO FQhVo FQhVw FQjdo FQjfG FQjdg FQjfo
FQjfg FQjfW FQjew FQjdw FQjfw FQjR_ FQjV_ FQjVO FQjRo FQjVG FQjUg FQjVo FQjVg FQjVw FQinO FQino
FQinW FQinw FQjvo FQjvg FQjvW FQjuw FQjvw FQjno FQjnW FQjlw FQjnw FQj~o FQj~w FQzV_ FQzVO FQzUo
FQzTo FQzUW FQzVo FQzVW FQzVw FQyv_ FQyvO FQyuo FQyuW FQytW FQyqw FQyvo FQyvW FQyuw FQyvw FQzvO
FQzuo FQzvo FQzvg FQzvw FQzno FQznW FQzmw FQzlw FQznw FQz^o FQz^w FQy~o FQy}w FQy~w FQz~w FQ~vo
FQ~vW FQ~vw FQ~~w FUZv_ FUZvo FUZvg FUZvW FUZuw FUZvw FUZ~o FUZ~w FUxv_ FUxvO FUxuo FUxvo FUxvw
FUzro FUzvo FUzvW FUzvw FUz^o FUz]w FUz^w FUz~w FU~vo FU~vW FU~vw FU~~w FTzvo FTzvg FTzvW FTzvw
FTznw FTz~w FTnvo FTnvg FTnvw FTm~o FTm~w FTn~w FT~~w FV~~w F]zno F]znW F]zlw F]znw F]y~w F]z~w
F]~vo F]~vw F]~~w F^~~w F~~~w
)";
    // The pattern takes a run of blanks and line breaks as one separator, so the names may be laid
    // out on lines of any length. The literal opens and closes with a line break, which would
    // leave an empty string at either end of the list; Qt::SkipEmptyParts drops both. Latin-1 maps
    // each byte to one character, and graph6 is plain ASCII, so the conversion changes nothing.
    return QString::fromLatin1(LIST).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}
