// "Paramètres de simulation": polar folder and polar, boat category,
// variation options, UTC offset and depth-sensor offsets.
#pragma once

#include "session/run.hpp"
#include "config/user_prompts.hpp"

#include <string>

namespace veltrim {

// Configuration codes and labels of the boat categories.
const char* CategoryCode(int category);
const char* CategoryLabel(int category);

class ParametersDialog {
public:
    ParametersDialog(Run& sim, UserPrompts& prompts) : sim(sim), prompts(prompts) {}
    Run& sim;
    UserPrompts& prompts;

    void create();
    void ShowRepPol_Pol();
    void choosePolarFolder();
    void choosePolar();
    // A category button changed; `code` 0..3.
    void chooseCategory(int code);
    bool CategIndet() const;
    void ForceCategIndet();
    void saveParameters();
    void applySensorOffsets();

    // Main window side.
    void InitCateg(const std::string& categoryCode);
    void AfficheCateg();

    // The polar window: reads `polarFilePath` at start-up; the compiled-in
    // default polar when it cannot, with one French message.
    void createPolarWindow();

private:
    CheckBox& button(int code);
};

} // namespace veltrim
