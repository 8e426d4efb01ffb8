// The services of the application that the platform layer provides over
// Qt: the choose-return dialog, outside programs, help, saving the
// settings. Functions of later subsystems keep the base bodies that say
// they are not available yet. Private to platform/ and app/.
#pragma once

#include <QPointer>
#include <sys/types.h>

#include "core/ui/application.h"

#include <QTextBrowser>

namespace quillon {

class QtAppServices : public AppServices {
public:
    ~QtAppServices() override;
    bool ChooseReturn(const std::vector<std::string>& names, const std::string& title, int& index) override;
    void ClientStatus(AppDocument& document) override;
    void AttachedSchedules(AppDocument& document) override;
    void AutoText() override;
    void ClientFilePath() override;
    bool ProgramFeatures(std::uint16_t& flags, std::uint16_t& limits) override;
    int StartProgram(const std::string& name, const std::vector<std::string>& arguments,
                     const std::string& directory) override;
    bool RaiseProgram(const std::string& name) override;
    void ShowHelp(bool french, int context) override;
    void SaveSettings() override;
    void DropResourceCache() override;

    // The help window, once shown.
    [[nodiscard]] QTextBrowser* HelpWindow() const { return help_; }

private:
    pid_t calculator_ = 0;
    QPointer<QTextBrowser> help_;
};

}  // namespace quillon
