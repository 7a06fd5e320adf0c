/*
 * Holds one fixed list of food kinds and groups and turns it into the first rows of newly made
 * tables. DeliveredRows picks a function by table id and returns it without running it; it does
 * its work later, when it is given a cursor on the new table. Kinds and groups share the list, and
 * an empty gruppe decides which of the two tables a row belongs to. DeliveredKinds hands out the
 * same list directly, so both ways give the same texts.
 */
#include "templates/delivered_kinds.h"

#include <iterator>

#include "framework/ansi_literal.h"

namespace {

constexpr LONG kArten = 103000, kGruppen = 103001, kProvider = 100006;

// Kinds come first with an empty gruppe, then the groups, each under an art that has a kind row
// above. A new row must keep to that order, which DeliveredKinds promises its callers. Texts with
// letters outside ASCII carry _ansi; plain ASCII ones do without.
const DeliveredKind kRows[] = {
    {"C", "", "Getreide und Getreideprodukte", "Cereals and cereal products", "Spannmål och spannmålsprodukter"_ansi},
    {"D", "", "Getränke"_ansi, "Beverages", "Drycker"},
    {"E", "", "Eier", "Eggs", "Ägg"_ansi},
    {"F", "", "Obst", "Fruit", "Frukt"},
    {"G", "", "Gemüse"_ansi, "Vegetables", "Grönsaker"_ansi},
    {"H", "", "Hülsenfrüchte"_ansi, "Pulses", "Baljväxter"_ansi},
    {"K", "", "Kartoffeln und Wurzelgemüse"_ansi, "Potatoes and roots", "Potatis och rotfrukter"},
    {"M", "", "Milch und Milchprodukte", "Milk and milk products", "Mjölk och mjölkprodukter"_ansi},
    {"N", "", "Nüsse und Samen"_ansi, "Nuts and seeds", "Nötter och fröer"_ansi},
    {"P", "", "Pilze", "Mushrooms", "Svamp"},
    {"Q", "", "Fette und Öle"_ansi, "Fats and oils", "Fetter och oljor"},
    {"R", "", "Gewürze und Kräuter"_ansi, "Spices and herbs", "Kryddor och örter"_ansi},
    {"S", "", "Zucker und Süßwaren"_ansi, "Sugar and sweets", "Socker och godis"},
    {"T", "", "Fisch und Meeresfrüchte"_ansi, "Fish and seafood", "Fisk och skaldjur"},
    {"U", "", "Fleisch", "Meat", "Kött"_ansi},
    {"V", "", "Geflügel"_ansi, "Poultry", "Fågel"_ansi},
    {"X", "", "Zusammengesetzte Lebensmittel", "Composite foods", "Sammansatta livsmedel"},
    {"Y", "", "Zusammengesetzte Gerichte", "Composite dishes", "Sammansatta rätter"_ansi},
    {"C", "1", "Getreidekörner"_ansi, "Grains", "Sädeskorn"_ansi},
    {"C", "2", "Reis", "Rice", "Ris"},
    {"C", "3", "Weizenmehl und Grieß"_ansi, "Wheat flour and semolina", "Vetemjöl och mannagryn"_ansi},
    {"C", "4", "Mais", "Maize", "Majs"},
    {"C", "5", "Teigwaren", "Pasta", "Pasta"},
    {"D", "0", "Pflanzenwässer"_ansi, "Plant waters", "Växtvatten"_ansi},
    {"D", "1", "Säfte"_ansi, "Juices", "Juicer"},
    {"D", "2", "Gegorene Getränke"_ansi, "Fermented drinks", "Fermenterade drycker"},
    {"E", "1", "Hühnereier"_ansi, "Hen's eggs", "Hönsägg"_ansi},
    {"E", "2", "Enten- und Wachteleier", "Duck and quail eggs", "Ank- och vaktelägg"_ansi},
    {"F", "1", "Kernobst", "Pome fruit", "Kärnfrukt"_ansi},
    {"F", "2", "Südfrüchte"_ansi, "Tropical fruit", "Tropiska frukter"},
    {"F", "3", "Zitrusfrüchte"_ansi, "Citrus fruit", "Citrusfrukter"},
    {"F", "4", "Beerenobst", "Berries", "Bär"_ansi},
    {"F", "5", "Trockenobst", "Dried fruit", "Torkad frukt"},
    {"F", "6", "Steinobst", "Stone fruit", "Stenfrukt"},
    {"F", "7", "Melonen", "Melons", "Meloner"},
    {"F", "8", "Sonstiges Obst", "Other fruit", "Övrig frukt"_ansi},
    {"G", "1", "Blattgemüse und Kohl"_ansi, "Leafy vegetables and cabbage", "Bladgrönsaker och kål"_ansi},
    {"G", "2", "Fruchtgemüse"_ansi, "Fruit vegetables", "Fruktgrönsaker"_ansi},
    {"G", "3", "Zwiebelgemüse"_ansi, "Bulb vegetables", "Lökgrönsaker"_ansi},
    {"G", "4", "Hülsengemüse"_ansi, "Legume vegetables", "Baljgrönsaker"_ansi},
    {"G", "5", "Stängel- und Sprossgemüse"_ansi, "Stem and shoot vegetables", "Stjälk- och skottgrönsaker"_ansi},
    {"H", "1", "Hülsenfrüchte, getrocknet"_ansi, "Pulses, dried", "Baljväxter, torkade"_ansi},
    {"K", "1", "Kartoffeln und Wurzeln", "Potatoes and roots", "Potatis och rötter"_ansi},
    {"M", "1", "Milch", "Milk", "Mjölk"_ansi},
    {"M", "2", "Käse"_ansi, "Cheese", "Ost"},
    {"M", "3", "Milcherzeugnisse", "Milk products", "Mjölkprodukter"_ansi},
    {"N", "1", "Nüsse und Samen"_ansi, "Nuts and seeds", "Nötter och fröer"_ansi},
    {"P", "1", "Speisepilze", "Edible mushrooms", "Matsvampar"},
    {"Q", "1", "Pflanzenöle"_ansi, "Vegetable oils", "Vegetabiliska oljor"},
    {"Q", "2", "Speisefette", "Cooking fats", "Matfetter"},
    {"R", "1", "Gewürze"_ansi, "Spices", "Kryddor"},
    {"R", "2", "Kräuter und frische Würzmittel"_ansi, "Herbs and fresh seasonings",
     "Örter och färska smaksättare"_ansi},
    {"S", "1", "Zucker", "Sugar", "Socker"},
    {"T", "1", "Seefisch", "Sea fish", "Havsfisk"},
    {"T", "2", "Krebs- und Weichtiere", "Crustaceans and molluscs", "Kräft- och blötdjur"_ansi},
    {"T", "3", "Süßwasserfisch"_ansi, "Freshwater fish", "Sötvattensfisk"_ansi},
    {"T", "4", "Fischrogen", "Fish roe", "Fiskrom"},
    {"U", "1", "Rind und Kalb", "Beef and veal", "Nöt- och kalvkött"_ansi},
    {"U", "2", "Schwein", "Pork", "Fläsk"_ansi},
    {"U", "3", "Ziege", "Goat", "Get"},
    {"U", "4", "Schaf", "Sheep", "Får"_ansi},
    {"U", "5", "Innereien", "Offal", "Inälvsmat"_ansi},
    {"U", "6", "Kaninchen und Hase", "Rabbit and hare", "Kanin och hare"},
    {"V", "1", "Huhn", "Chicken", "Kyckling"},
    {"V", "2", "Pute", "Turkey", "Kalkon"},
    {"V", "3", "Anderes Geflügel"_ansi, "Other poultry", "Övrig fågel"_ansi},
    {"X", "1", "Suppen", "Soups", "Soppor"},
    {"Y", "1", "Breie", "Porridges", "Gröt"_ansi},
};

}  // namespace

const DeliveredKind* DeliveredKinds(int& count) {
  // The count follows the length of the list, so a row added above needs no change here. The
  // pointer is to static data and stays valid as long as the program runs.
  count = static_cast<int>(std::size(kRows));
  return kRows;
}

std::function<dbengine::Result(dbengine::Cursor&)> DeliveredRows(LONG table_id) {
  if (table_id == kProvider)
    return [](dbengine::Cursor& cursor) {
      // The key browser and the category lists reach the food table's kinds through its provider's row.
      dbengine::Record record = cursor.NewRecord();
      // Fields count from 1: "B" goes into field 1, "LS" into 2 and the provider's name into 3.
      std::uint16_t field = 1;
      for (const char* text : {"B", "LS", kFoodTableProviderName}) record.Put(field++, text);
      return cursor.Insert(record);
    };
  if (table_id != kArten && table_id != kGruppen) return {};
  // Captured by value below, because the returned function runs after this call has ended and its
  // locals are gone.
  const bool groups = table_id == kGruppen;
  return [groups](dbengine::Cursor& cursor) {
    for (const DeliveredKind& row : kRows) {
      // Skips the rows of the other table. With groups true, a kind's empty gruppe makes the right
      // side true and the row is passed over, while "1" makes it false and the row stays; with
      // groups false it is the other way round. The group "0" of "D" counts as a group, since the
      // character '0' is not the terminating zero.
      if (groups == !row.gruppe[0]) continue;
      // Food-table rows of the newer layout: type "B", provider "LS"; the shown name German until built.
      dbengine::Record record = cursor.NewRecord();
      // The running number lets one body fill both layouts. A kind fills seven fields, with the
      // names in 4 to 7; a group has its gruppe in field 4, which moves the names to 5 to 8.
      std::uint16_t field = 1;
      for (const char* text : {"B", "LS", row.art}) record.Put(field++, text);
      if (groups) record.Put(field++, row.gruppe);
      for (const char* text : {row.german, row.german, row.other, row.swedish}) record.Put(field++, text);
      // A Result converts to true when it holds an error, so the first refused row ends the run
      // and its error goes to the caller. Rows inserted before it are not taken back here.
      if (dbengine::Result r = cursor.Insert(record)) return r;
    }
    return dbengine::Result(dbengine::code::ok);
  };
}
