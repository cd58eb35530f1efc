// Polar diagram: boat speed through the water (knots) by true wind speed
// (columns, knots) and wind angle (rows, degrees), read from a tab-separated
// ".pol" text. The wind axis is read as the surface wind speed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace veltrim {

inline constexpr int kMaxPolarWinds = 41;
inline constexpr int kMaxPolarAngles = 51;

struct PolarTable {
    std::vector<double> polarWindSpeeds;            // increasing
    std::vector<double> polarAngles;                // increasing
    std::vector<std::vector<double>> polarSpeeds;   // [angle row][wind column]
    int polarWindCount() const { return static_cast<int>(polarWindSpeeds.size()); }
    int polarAngleCount() const { return static_cast<int>(polarAngles.size()); }
};

// Parses the text of a polar file. Returns an empty text on success, else a
// French message naming the problem and the line; `out` is then untouched.
std::string ParsePolarText(const std::string& text, PolarTable& out);

// The file name without folder and without its last four characters, upper case.
std::string NomPolaire(const std::string& fnam);

// The text of the polar compiled into the program (the default polar).
const std::string& BuiltInDefaultPolarText();
inline constexpr const char* kDefaultPolarFile = "First31_7.pol";

class Polar {
public:
    Polar();

    // Parses `text` (the memo of the polar window). On failure the previous
    // table stays in use and the message is returned.
    std::string LoadText(const std::string& text);
    // Reads and parses a file; on failure the previous table stays in use.
    std::string LoadFile(const std::string& path);

    // Boat speed for wind angle Wa (0..180) and wind speed Ws, scaled by the
    // polar percentage.
    float BoatSpeed(double Wa, double Ws);
    // BoatSpeed for many angles at one wind speed, with the wind column
    // interpolated once (the best close-hauled search asks 151).
    void BoatSpeeds(const double* Wa, int n, double Ws, float* out);

    const PolarTable& table() const { return table_; }
    const std::vector<std::string>& MemoPolaire() const { return memo_; }

    int polarPercent = 100;
    std::string polarName = "J122";
    std::string polarFilePath;
    std::string polarDirectory;

    // Told once per polar when an angle lies above the last row.
    std::function<void(const std::string&)> onMessage;

private:
    PolarTable table_;
    std::vector<std::string> memo_;
    bool angleMessageShown_ = false;
};

// The best running angle of the polar at a wind speed: the angle off the
// wind, 90 to 180 degrees in whole degrees, that makes good the most downwind.
double BestRunningAngle(Polar& polar, double windSpeed);

double LinInterp(double w0, double s0, double w1, double s1, double w);
double BoatSpeedUnderWmin(double Sref, double Ws, double W0);
double SpeedBelowFirstAngle(double Wa, double A0, double s);

} // namespace veltrim
