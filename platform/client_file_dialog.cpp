// The client-file dialogs and their header panel over QFileDialog.
#include "platform/client_file_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/cells/field_formats.h"
#include "core/ui/window_object.h"
#include "platform/qt_text.h"

namespace quillon {

namespace {

struct StatusName {
    const char* english;
    const char* french;
};

// The index is the status number kept in the file header and also the radio button's id, so the
// order must not change.
constexpr StatusName kClientStatuses[] = {
    {"WIP", "En cours"}, {"Waiting", "En attente"}, {"Prepared", "Préparé"},  {"Reviewed", "Révisé"},
    {"Ready", "Prêt"},   {"Printed", "Imprimé"},    {"Completed", "Terminé"},
};

// E-file statuses 1 to 5, one row each.
constexpr StatusName kEfileStatuses[] = {
    {"Eligible", "Admissible"}, {"In Batch", "Dans Lot"}, {"Sent", "Transmi"},
    {"Accepted", "Accepté"},    {"Rejected", "Refusé"},
};

constexpr int kEfileCount = 5;
constexpr int kDescriptionLimit = 40;

// The tables hold UTF-8, hence fromUtf8 here, while texts from the file header go through
// FromAnsi.
QString Localized(const StatusName& name)
{
    return QString::fromUtf8(ProgramUsesFrench() ? name.french : name.english);
}

QString Caption(const char* english, const char* french)
{
    return QString::fromUtf8(ProgramUsesFrench() ? french : english);
}

// The SIN as the field format of SINs shows it.
QString FormatSin(std::uint32_t sin)
{
    FormCell cell;
    cell.type = CellType::kLong;
    cell.longValue = static_cast<std::int32_t>(sin);
    return FromAnsi(FormatFieldValue(cell, 12, -1));
}

// The panel under the file list, built for both dialogs. Show copies a header into the controls
// and WriteInto copies the two editable values back. `editable_` is true for Save As and decides
// whether a click on a status counts.
class HeaderPanel final : public QWidget {
public:
    HeaderPanel(bool editable, QWidget* parent) : QWidget(parent), editable_(editable)
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 6, 0, 0);
        const auto label = [this, grid](int row, const char* english, const char* french, QWidget* value) {
            auto* text = new QLabel(Caption(english, french), this);
            text->setBuddy(value);
            grid->addWidget(text, row, 0);
        };
        name_ = new QLabel(this);
        sin_ = new QLabel(this);
        description_ = new QLineEdit(this);
        label(0, "&Client Name:", "&Client:", name_);
        name_->setObjectName(QStringLiteral("ClientName"));
        grid->addWidget(name_, 0, 1);
        label(1, "&SIN:", "&NAS:", sin_);
        sin_->setObjectName(QStringLiteral("ClientSin"));
        grid->addWidget(sin_, 1, 1);
        label(2, "Descrip&tion:", "Descrip&tion:", description_);
        description_->setObjectName(QStringLiteral("ClientDescription"));
        description_->setMaxLength(kDescriptionLimit);
        description_->setReadOnly(!editable);
        grid->addWidget(description_, 2, 1);

        auto* statusBox = new QGroupBox(Caption("Client Status", "État du client"), this);
        auto* statusGrid = new QGridLayout(statusBox);
        statuses_ = new QButtonGroup(this);
        for (int i = 0; i < static_cast<int>(std::size(kClientStatuses)); ++i) {
            auto* radio = new QRadioButton(Localized(kClientStatuses[i]), statusBox);
            radio->setObjectName(QStringLiteral("Status%1").arg(i));
            statuses_->addButton(radio, i);
            // Fills downwards, four to a column: status 5 lands in row 1 of column 1.
            statusGrid->addWidget(radio, i % 4, i / 4);
        }
        // In the Open dialog the status only shows: a click puts it back.
        QObject::connect(statuses_, &QButtonGroup::idClicked, this, [this](int id) {
            if (editable_)
                kept_ = id;
            else
                CheckStatus(kept_);
        });
        grid->addWidget(statusBox, 3, 0, 1, 2);

        auto* efileBox = new QGroupBox(Caption("EFILE Status", "État TED"), this);
        auto* efileGrid = new QGridLayout(efileBox);
        efileGrid->addWidget(new QLabel(QStringLiteral("T1"), efileBox), 0, 0);
        efileGrid->addWidget(new QLabel(QStringLiteral("TP1"), efileBox), 0, 1);
        for (int i = 0; i < kEfileCount; ++i) {
            for (int column = 0; column < 2; ++column) {
                // The caption stands just in the TP1 column and serves both boxes of its row.
                auto* box = new QCheckBox(column == 1 ? Localized(kEfileStatuses[i]) : QString(), efileBox);
                box->setObjectName(QStringLiteral("%1Status%2").arg(column == 0 ? "T1" : "TP1").arg(i + 1));
                // The boxes only display.
                box->setAttribute(Qt::WA_TransparentForMouseEvents);
                // Without this the Tab key could still reach a box and the space bar toggle it.
                box->setFocusPolicy(Qt::NoFocus);
                efile_[column][i] = box;
                efileGrid->addWidget(box, i + 1, column);
            }
        }
        grid->addWidget(efileBox, 0, 2, 4, 1);
        // Needs the buttons made above; it gives the panel a defined state before any header is
        // shown.
        CheckStatus(0);
    }

    void Show(const ReturnFileHeader& header)
    {
        name_->setText(FromAnsi(header.clientName));
        // A locked return shows no SIN.
        sin_->setText(header.HasPassword() ? QString() : FormatSin(header.sin));
        // The line edit cuts a longer text to its maximum length, so in Save As the shortened
        // description is what OK writes back.
        description_->setText(FromAnsi(header.description));
        CheckStatus(header.clientStatus);
        ShowEfile(0, header.t1Status);
        ShowEfile(1, header.tp1Status);
    }

    // Puts the panel back to its starting state, where status 0 is checked and no e-file box is.
    void Clear()
    {
        name_->clear();
        sin_->clear();
        description_->clear();
        CheckStatus(0);
        ShowEfile(0, 0);
        ShowEfile(1, 0);
    }

    // The chosen status (unchanged when none is checked) and description.
    void WriteInto(ReturnFileHeader& header) const
    {
        if (statuses_->checkedId() >= 0) header.clientStatus = static_cast<std::uint8_t>(statuses_->checkedId());
        header.description = ToAnsi(description_->text()).substr(0, kDescriptionLimit);
    }

private:
    // A status outside 0 to 6 shows no checked button.
    void CheckStatus(int status)
    {
        kept_ = status;
        statuses_->setExclusive(false);
        for (QAbstractButton* button : statuses_->buttons()) button->setChecked(statuses_->id(button) == status);
        statuses_->setExclusive(true);
    }

    // Box i stands for status i + 1: status 3 ticks the third box alone, and 0 or anything above 5
    // ticks none.
    void ShowEfile(int column, int status)
    {
        for (int i = 0; i < kEfileCount; ++i) efile_[column][i]->setChecked(status == i + 1);
    }

    bool editable_;
    int kept_ = 0;
    QLabel* name_ = nullptr;
    QLabel* sin_ = nullptr;
    QLineEdit* description_ = nullptr;
    QButtonGroup* statuses_ = nullptr;
    // First index 0 for T1 and 1 for TP1, second index the status less one.
    QCheckBox* efile_[2][kEfileCount] = {};
};

}  // namespace

// One function runs both dialogs, with `header` deciding which. `spec` and the header are written
// after the dialog has been accepted, which is what leaves them alone on Cancel.
bool RunClientFileDialog(FileSpec& spec, ReturnFileHeader* header)
{
    const bool save = header != nullptr;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ClientFileDialog"));
    // The panel is put into the dialog's own grid layout, which exists just for Qt's own dialog;
    // with a native one the cast below would find no grid.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(save ? Caption("Save As", "Enregistrer Sous") : Caption("Open", "Ouvrir"));
    dialog.setNameFilters({Caption("Quillon Files (*.95)", "Fichiers Quillon (*.95)"),
                           Caption("All Files (*.*)", "Tous les fichiers (*.*)")});
    dialog.setDirectory(FromAnsi(spec.directory.empty() ? std::string(".") : spec.directory));
    // Added to a typed name that has no suffix: "smith" is saved as "smith.95".
    dialog.setDefaultSuffix(QStringLiteral("95"));
    // The dialog is the parent and deletes the panel, so the panel is still there for WriteInto
    // after exec returns.
    auto* panel = new HeaderPanel(save, &dialog);
    // A new last row across all columns, leaving the dialog's own controls where they are.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!spec.name.empty()) dialog.selectFile(FromAnsi(spec.name));
        panel->Show(*header);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A file that is not a client file leaves the previous preview.
        QObject::connect(&dialog, &QFileDialog::currentChanged, panel, [panel](const QString& path) {
            if (QFileInfo(path).isFile())
                if (const auto peeked = PeekClientFileHeader(ToAnsi(path))) panel->Show(*peeked);
        });
        // Entering a directory leaves the previewed file behind, so its details are emptied.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, panel, [panel] { panel->Clear(); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // For "/data/smith.95" the directory becomes "/data" and the name "smith.95".
    const QFileInfo chosen(dialog.selectedFiles().front());
    spec.directory = ToAnsi(chosen.absolutePath());
    spec.name = ToAnsi(chosen.fileName());
    if (save) panel->WriteInto(*header);
    return true;
}

}  // namespace quillon
