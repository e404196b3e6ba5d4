/*
 * Feeds small XML documents to the catalogue parser and checks the cards it returns or the error
 * it reports. A good document gives a catalogue that is searched by id; a broken one gives no
 * catalogue and an error text that points at the fault. The first tests cover what is read and how
 * freely elements may be named, while the broken documents run through one parameterised test.
 * Most inputs are built with the fixture's helpers, and the unusual ones are written out in full.
 */
#include "client/catalogue/card_catalogue.h"

#include <gtest/gtest.h>

#include "tests/client/catalogue/catalogue_fixture.h"

namespace quorlin {
namespace {

using testing::cardElement;
using testing::CardEntry;
using testing::documentOf;
using testing::kDoctype;

// Every field has a different value from its neighbours in the numeric part, so two children read
// in the wrong order would show. Skill names keep the case they are written in.
TEST(CardCatalogueTest, ReadsChildrenByPosition) {
  CardEntry entry{7, 2, 1, 4, {1, 2, 3, 10}, {{"Fire", 2}, {"ARMOR", 1}}, "Ashen Dragon"};
  CardCatalogue::ParseResult parsed = CardCatalogue::parse(documentOf({entry}));
  ASSERT_TRUE(parsed.catalogue) << parsed.error;
  const Card* card = parsed.catalogue->find(7);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->name, "Ashen Dragon");
  EXPECT_EQ(card->image, "art_7");
  EXPECT_EQ(card->rarity, 2);
  EXPECT_EQ(card->level, 1);
  EXPECT_EQ(card->life, 4);
  EXPECT_EQ(card->stats, (std::array<std::int32_t, 4>{1, 2, 3, 10}));
  EXPECT_EQ(card->skills, (std::vector<Skill>{{"Fire", 2}, {"ARMOR", 1}}));
  EXPECT_EQ(parsed.catalogue->cardElement(), "Card");
  EXPECT_EQ(parsed.catalogue->idAttribute(), "id");
}

// Text is joined across nested elements and CDATA: "Ash", "en", " O" and "x" become "Ashen Ox",
// and the nested 3 still counts as a number. An empty skill list and the id 0 are valid.
TEST(CardCatalogueTest, ReadsTheWholeTextContentOfAChild) {
  std::string xml = std::string(kDoctype) +
                    "<CardList><Card id=\"0\"><N>Ash<i>en</i> O<![CDATA[x]]></N><I>ox</I>"
                    "<R>1</R><L>0</L><F>0</F><S><a>1</a><a>2</a><a><b>3</b></a><a>4</a></S>"
                    "<K/></Card></CardList>";
  CardCatalogue::ParseResult parsed = CardCatalogue::parse(xml);
  ASSERT_TRUE(parsed.catalogue) << parsed.error;
  EXPECT_EQ(parsed.catalogue->find(0)->name, "Ashen Ox");
  EXPECT_EQ(parsed.catalogue->find(0)->stats, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
}

// The element and attribute names differ from the usual ones, so nothing may depend on them. The
// declaration marks code as the ID, so 4 finds the card and the plain attribute value 9 does not.
TEST(CardCatalogueTest, LooksUpByTheAttributeTheDeclarationMarks) {
  std::string xml =
      "<!DOCTYPE Db [ <!ATTLIST Entry key CDATA #IMPLIED code ID #REQUIRED> ]>\n"
      "<Db><Entry key=\"9\" code=\"4\"><a>Ox</a><b>ox</b><c>0</c><d>1</d><e>0</e>"
      "<f><x>1</x><x>2</x><x>3</x><x>4</x></f><g/></Entry></Db>";
  CardCatalogue::ParseResult parsed = CardCatalogue::parse(xml);
  ASSERT_TRUE(parsed.catalogue) << parsed.error;
  EXPECT_TRUE(parsed.catalogue->find(4));
  EXPECT_FALSE(parsed.catalogue->find(9));
}

struct BrokenCase {
  const char* what;
  std::string xml;
  const char* errorNames;  // a fragment the error must hold
};

// Puts a valid card with id 0 in front of the given one, so a document fails because of the added
// element. It also lets the duplicate case simply add id 0 again. The line break after the root
// counts towards the line number one case expects.
std::string withCard(const std::string& card) {
  return std::string(kDoctype) + "<CardList>\n" + cardElement(CardEntry{0}) + card + "</CardList>";
}

class BrokenCatalogueTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCatalogueTest, FailsNamingTheElement) {
  CardCatalogue::ParseResult parsed = CardCatalogue::parse(GetParam().xml);
  EXPECT_FALSE(parsed.catalogue);
  // A fragment is searched for, so the wording around it may change; on a failure the full error
  // is printed.
  EXPECT_NE(parsed.error.find(GetParam().errorNames), std::string::npos) << parsed.error;
}

// Four valid sides for the cases whose fault lies elsewhere, so the sides cannot be what stops the
// parse.
const std::string kStats = "<Stats><S>1</S><S>1</S><S>1</S><S>1</S></Stats>";

// Comments count as child nodes. Among the sides, three elements and a comment make four nodes, so
// the number alone would pass and the kind of each node must be checked too. Ids end at 9999,
// which shuts out 10001. The replace at position 10 hits the digit of an element that begins with
// <Card id="0".
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCatalogueTest,
    ::testing::Values(
        BrokenCase{"not XML", "<CardList><Card id=\"0\">", "not well-formed"},
        BrokenCase{"no declaration", "<CardList></CardList>", "no type declaration"},
        BrokenCase{"no ID attribute",
                   "<!DOCTYPE CardList [ <!ATTLIST Card id CDATA #REQUIRED> ]><CardList/>",
                   "marks no attribute as ID"},
        BrokenCase{"comment among the children",
                   withCard("<Card id=\"1\"><!-- x --><N>a</N><I>b</I><R>0</R><L>1</L><F>0</F>" +
                            kStats + "<K/></Card>"),
                   "id \"1\" (line 5)"},
        BrokenCase{
            "six children",
            withCard("<Card id=\"1\"><N>a</N><I>b</I><R>0</R><L>1</L>" + kStats + "<K/></Card>"),
            "id \"1\""},
        BrokenCase{"rarity not a number",
                   withCard("<Card id=\"1\"><N>a</N><I>b</I><R>rare</R><L>1</L><F>0</F>" + kStats +
                            "<K/></Card>"),
                   "rarity \"rare\""},
        BrokenCase{"three sides",
                   withCard("<Card id=\"1\"><N>a</N><I>b</I><R>0</R><L>1</L><F>0</F>"
                            "<Stats><S>1</S><S>1</S><S>1</S></Stats><K/></Card>"),
                   "3 child nodes instead of 4"},
        BrokenCase{"comment among the sides",
                   withCard("<Card id=\"1\"><N>a</N><I>b</I><R>0</R><L>1</L><F>0</F>"
                            "<Stats><S>1</S><!-- x --><S>1</S><S>1</S></Stats><K/></Card>"),
                   "4 child nodes instead of 4 elements"},
        BrokenCase{"comment in place of a skill name",
                   withCard("<Card id=\"1\"><N>a</N><I>b</I><R>0</R><L>1</L><F>0</F>" + kStats +
                            "<K><Skill><!-- FIRE --><V>1</V></Skill></K></Card>"),
                   "skill entry"},
        BrokenCase{"skill without value",
                   withCard("<Card id=\"1\"><N>a</N><I>b</I><R>0</R><L>1</L><F>0</F>" + kStats +
                            "<K><Skill><N>FIRE</N></Skill></K></Card>"),
                   "skill entry"},
        BrokenCase{"duplicate id", withCard(cardElement(CardEntry{0})), "duplicate id"},
        BrokenCase{"foil id in the document", withCard(cardElement(CardEntry{10001})),
                   "from 0 to 9999"},
        BrokenCase{"id not a number", withCard(cardElement(CardEntry{0}).replace(10, 1, "x")),
                   "identifier attribute"},
        BrokenCase{"stray element", withCard("<Deck/>"), "is not a <Card>"}));

}  // namespace
}  // namespace quorlin
