// Built-in menu trees, button table, frame dialogs and frame texts, in
// English and French. No Qt.
#include "core/builtin_ui.h"

#include <array>

#include "core/charset.h"

namespace quillon {

namespace {

// The tables below are written in UTF-8; texts in memory are Windows-1252.
std::string Ansi(const char* utf8)
{
    // A null text gives an empty string, which separators rely on. Accented letters shrink to one
    // byte here: É is C3 89 in UTF-8 and C9 in Windows-1252, so a table text may use only
    // characters of that code page.
    return utf8 ? Utf8ToAnsi(utf8) : std::string();
}

// One menu entry: its popup (0-based position in the bar), command, and
// the English and French texts; command 0 starts the popup itself, and an
// entry without texts is a separator.
struct MenuEntry {
    int popup;
    // BuildMenu tells the rows apart by this number alone: above 0 a command, 0 a popup heading,
    // below 0 a separator, whose texts would be ignored even if given.
    int command;
    const char* english;
    // The & marks the access key, which can differ between the languages; the part after the tab
    // is the shortcut shown beside the text.
    const char* french;
    // Rows may leave this out; Automatic Calculation and Cell Numbers set it.
    bool checkable = false;
};

// Order is structure: each heading must stand before its entries, and the first row must be a
// heading, because BuildMenu adds an entry to the popup it opened last. Both languages share a
// row, so a new command needs both texts.
constexpr MenuEntry kMenu[] = {
    {0, 0, "&File", "&Fichier"},
    {0, 1101, "&New\tCtrl+N", "&Nouveau\tCtrl+N"},
    {0, 1102, "&Open...\tCtrl+O", "&Ouvrir...\tCtrl+O"},
    {0, 1103, "&Close", "&Fermer"},
    {0, 1104, "&Save\tCtrl+S", "&Enregistrer\tCtrl+S"},
    {0, 1105, "Save &As...", "Enregistrer &sous..."},
    {0, 1106, "Save A&ll", "Enregistrer &tout"},
    {0, -1, nullptr, nullptr},
    {0, 1111, "&Print Form...", "&Imprimer le formulaire..."},
    {0, 1112, "Print &Return...", "Imprimer la &déclaration..."},
    {0, 1113, "Print Set&up...", "Configuration de l'i&mpression..."},
    {0, 1114, "Print &Batch...", "Impression en &lot..."},
    {0, -1, nullptr, nullptr},
    {0, 1109, "Roll &Forward...", "&Report des dossiers..."},
    {0, -1, nullptr, nullptr},
    {0, 1118, "E&xit", "&Quitter"},

    {1, 0, "&Edit", "É&dition"},
    {1, 1201, "&Undo\tCtrl+Z", "&Annuler\tCtrl+Z"},
    {1, -1, nullptr, nullptr},
    {1, 1202, "Cu&t\tCtrl+X", "Co&uper\tCtrl+X"},
    {1, 1203, "&Copy\tCtrl+C", "&Copier\tCtrl+C"},
    {1, 1204, "&Paste\tCtrl+V", "C&oller\tCtrl+V"},
    {1, 1205, "C&lear\tCtrl+B", "&Effacer\tCtrl+B"},
    {1, -1, nullptr, nullptr},
    {1, 1206, "&Select Specific Cells\tF7", "&Sélectionner des cellules\tF7"},
    {1, 1207, "Select Entire &Form\tCtrl+F7", "Sélectionner tout le &formulaire\tCtrl+F7"},
    {1, -1, nullptr, nullptr},
    {1, 1212, "&Attach Schedule...", "&Joindre une annexe..."},
    {1, 1213, "Remove &Override\tCtrl+U", "Supprimer la &modification\tCtrl+U"},
    {1, 1215, "Set As &Estimate", "Marquer comme &estimation"},

    {2, 0, "F&orms", "F&ormulaires"},
    {2, 1301, "&Forms Manager\tF5", "&Gestionnaire de formulaires\tF5"},
    {2, 1302, "&Last Form", "&Dernier formulaire"},
    {2, 1303, "E&xpand\tF9", "&Développer\tF9"},
    {2, 1305, "Pop-&up List...\tF3", "&Liste déroulante...\tF3"},
    {2, -1, nullptr, nullptr},
    {2, 1306, "A&ttachments...", "&Annexes jointes..."},
    {2, 1309, "&Applicable Forms\tCtrl+F5", "Formulaires &applicables\tCtrl+F5"},
    {2, 1311, "Show &Diagnostics", "Afficher les d&iagnostics"},
    {2, 1314, "Auto&Text...\tCtrl+F3", "&Texte automatique...\tCtrl+F3"},

    {3, 0, "&Return", "&Déclaration"},
    {3, 1401, "&Lock Return...", "&Verrouiller la déclaration..."},
    {3, -1, nullptr, nullptr},
    {3, 1402, "&New Copy\tCtrl+K", "&Nouvelle copie\tCtrl+K"},
    {3, 1403, "&Delete Copy\tCtrl+D", "&Supprimer la copie\tCtrl+D"},
    {3, 1404, "Pre&vious Copy\tCtrl+PgUp", "Copie &précédente\tCtrl+PgUp"},
    {3, 1405, "Ne&xt Copy\tCtrl+PgDown", "Copie s&uivante\tCtrl+PgDown"},
    {3, -1, nullptr, nullptr},
    {3, 1406, "&Automatic Calculation", "Calcul &automatique", true},
    {3, 1407, "&Re-Calculate\tCtrl+F9", "&Recalculer\tCtrl+F9"},
    {3, -1, nullptr, nullptr},
    {3, 1409, "Client &Status...\tF11", "&État du client...\tF11"},

    {4, 0, "&View", "&Affichage"},
    {4, 1501, "&Cell Numbers", "&Numéros de cellule", true},
    {4, 1502, "S&witch Side", "&Changer de conjoint"},
    {4, -1, nullptr, nullptr},
    {4, 1508, "&Next Return", "Déclaration &suivante"},
    {4, 1509, "&Previous Return", "Déclaration &précédente"},
    {4, 1510, "C&hoose Return...", "C&hoisir une déclaration..."},

    {5, 0, "O&ptions", "O&ptions"},
    {5, 1601, "&File Path...", "&Répertoire des clients..."},
    {5, 1602, "&Change Features...", "&Caractéristiques du programme..."},
    {5, 1603, "&Display Options...", "Options d'&affichage..."},
    {5, 1604, "Form &Properties...", "&Propriétés du formulaire..."},
    {5, -1, nullptr, nullptr},
    {5, 1606, "&Load Print Format...", "C&harger un format d'impression..."},
    {5, 1607, "Sa&ve Print Format...", "&Enregistrer le format d'impression..."},
    {5, -1, nullptr, nullptr},
    {5, 1610, "Preparer P&rofile", "P&rofil du préparateur"},
    {5, 1611, "Save Pr&ofile", "Enregistrer le pr&ofil"},
    {5, -1, nullptr, nullptr},
    {5, 1614, "Download F&onts", "&Télécharger les polices"},
    {5, 1615, "&Save Configuration", "Enregistrer la confi&guration"},

    {6, 0, "&Tools", "O&utils"},
    {6, 1701, "&Calculator", "&Calculatrice"},
    {6, 1702, "&Notepad", "&Bloc-notes"},
    {6, -1, nullptr, nullptr},
    {6, 1710, "&Electronic Filing", "&Transmission électronique"},
    {6, 1711, "&Print Service", "&Service d'impression"},

    {7, 0, "&Help", "Ai&de"},
    {7, 1901, "&Contents\tF1", "&Table des matières\tF1"},
    {7, 1903, "&Using Help", "&Utilisation de l'aide"},
    {7, 1908, "&Keyboard", "&Clavier"},
    {7, 1902, "&Form Help", "Aide sur le &formulaire"},
    {7, -1, nullptr, nullptr},
    {7, 1905, "&Version Note", "&Notes de version"},
    {7, 1907, "&About Quillon...", "À &propos de Quillon..."},
};

// Walks the flat table once and opens a new popup at each heading, eight in all. The id is only
// stored in the tree; the language flag picks the texts, so both menus have the same commands at
// the same positions.
MenuTree BuildMenu(int id, bool french)
{
    MenuTree tree;
    tree.id = id;
    for (const MenuEntry& entry : kMenu) {
        const std::string text = Ansi(french ? entry.french : entry.english);
        if (entry.command == 0) {
            tree.popups.push_back(MenuItem{0, text, {}, false});
            continue;
        }
        // A separator keeps the item's default values, since the next block is skipped for it; it
        // still goes into the popup and holds its place.
        MenuItem item;
        if (entry.command > 0) {
            item.command = entry.command;
            item.text = text;
            item.checkable = entry.checkable;
        }
        // The target is the popup opened last, not the one entry.popup names. The row for 1406,
        // for instance, follows the &Return heading and lands there.
        tree.popups.back().children.push_back(item);
    }
    return tree;
}

// The button table: command and tooltip number (0 and 0: a gap).
constexpr ToolbarButton kToolbar[] = {
    {1101, 10}, {1102, 11}, {1104, 12}, {1103, 13}, {0, 0},    {1202, 14}, {1203, 15}, {1204, 16}, {0, 0},
    {1301, 17}, {1303, 18}, {1311, 19}, {1502, 20}, {0, 0},    {1111, 21}, {1701, 22}, {1902, 23},
};

// Each item gives its kind, number, rectangle and text; the first one is the dialog itself.
// Rectangles are left, top, right, bottom: the list ends at 308, 12 short of the width of 320.
// Numbers 1 and 2 are those Windows uses for OK and Cancel.
DialogDefinition ChooseReturnDialog()
{
    DialogDefinition d;
    d.id = kChooseReturnDialog;
    d.items = {
        {DialogItemKind::Dialog, 0, {0, 0, 320, 250}, "Choose Return"},
        {DialogItemKind::ListBox, 3, {12, 12, 308, 196}, ""},
        {DialogItemKind::DefaultButton, 1, {120, 210, 205, 238}, "O&K"},
        {DialogItemKind::Button, 2, {215, 210, 308, 238}, "&Cancel"},
    };
    return d;
}

// Same scheme as ChooseReturnDialog, with 3 again for the control that takes the user's answer.
// The title and static text 4 are empty, so the prompt's wording is not part of the definition.
DialogDefinition PromptDialog()
{
    DialogDefinition d;
    d.id = kPromptDialog;
    d.items = {
        {DialogItemKind::Dialog, 0, {0, 0, 340, 130}, ""},
        {DialogItemKind::StaticText, 4, {12, 12, 328, 44}, ""},
        {DialogItemKind::Edit, 3, {12, 50, 328, 76}, "", 1023},
        {DialogItemKind::DefaultButton, 1, {150, 90, 235, 118}, "O&K"},
        {DialogItemKind::Button, 2, {243, 90, 328, 118}, "&Cancel"},
    };
    return d;
}

}  // namespace

void AddBuiltinUi(TableUiResources& resources)
{
    // The menu ids tell the languages apart: 1000 is English and 2000 French.
    resources.AddMenu(BuildMenu(1000, false));
    resources.AddMenu(BuildMenu(2000, true));
    // The zero pairs are copied too, so gaps keep their places. Each other button repeats a
    // command of kMenu, so a changed command number must be changed in both tables.
    resources.SetToolbarButtons(std::vector<ToolbarButton>(std::begin(kToolbar), std::end(kToolbar)));
    resources.AddDialog(ChooseReturnDialog());
    resources.AddDialog(PromptDialog());
}

}  // namespace quillon
