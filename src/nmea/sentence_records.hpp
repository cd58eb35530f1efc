// One record per sentence type: the values of the last sentence built and the
// user's selection. Every record starts selected, with zeros and empty texts.
#pragma once

#include <array>
#include <string>

namespace veltrim {

// Each record's switch_ decides whether the builders send its sentence, and every record sets it
// to ON.
enum class t_switch { ON, OFF };

// Fields follow the sentence's fields in order, with each unit kept beside its value. DBK holds
// its fathom unit as a char, while DBS and DBT share t_DBS and hold it as text. The builder
// assigns 'F' to either.
struct t_DBK { double Depth_feet = 0; std::string f; double Depth_meters = 0; std::string M; double Depth_Fathoms = 0; char Fath = 0; t_switch switch_ = t_switch::ON; };
struct t_DBS { double Depth_feet = 0; std::string f; double Depth_meters = 0; std::string M; double Depth_Fathoms = 0; std::string Fath; t_switch switch_ = t_switch::ON; };
using t_DBT = t_DBS;
struct t_MWV { double WANGL = 0; std::string WARF; double WSP = 0; std::string WSU, WST; t_switch switch_ = t_switch::ON; };
struct t_VHW { double HDGT = 0; std::string typt; double HDGM = 0; std::string typm; double BSn = 0; std::string SUn; double BSk = 0; std::string SUk; t_switch switch_ = t_switch::ON; };
// Holds the GGA values last sent. The builder sends GGA only on every fourth pass, so between
// sends these still hold the earlier fix.
struct t_gga { std::string UTC; double BLat = 0; char NorS = 0; double BLong = 0; char EorW = 0; char GPSQI = 0; int NSIV = 0; double HDOP = 0, AAAMSL = 0; char UOAA = 0; double GEODS = 0; char GEODSU = 0, ADGPSD = 0, DGPSSI = 0; t_switch switch_ = t_switch::ON; };
struct t_GLL { double BLat = 0; char NorS = 0; double BLong = 0; char EorW = 0; std::string UTC; char Stat = 0, FAAm = 0; t_switch switch_ = t_switch::ON; };
// Unlike GLL and GGA, RMC keeps its hemisphere letters and status as strings, because the builder
// copies them from text that is already formatted.
struct t_RMC { std::string UTC, Stat; double Lat = 0; std::string NorS; double Long = 0; std::string EorW; double SOG = 0, COG = 0; std::string Date; double MV = 0; std::string DevEorW, FAA; t_switch switch_ = t_switch::ON; };
// Shared by BWC and BWR. WpID stores the waypoint's full name, while the sentence itself may carry
// a shortened name so that it stays within the NMEA length.
struct t_BWC { std::string UTC; double WpLat = 0; char WpNorS = 0; double WpLong = 0; char WpEorW = 0; double WpBrgT = 0; char WpBrgTypT = 0; double WpBrgM = 0; char WpBrgTypM = 0; double WpDTW = 0; char WpDunit = 0; std::string WpID; char WpFAA = 0; t_switch switch_ = t_switch::ON; };
struct t_RMB { char Stat = 0; double XTE = 0; char DirTo = 0; std::string ToWpID, FrWpID; double DestLat = 0; char NorS = 0; double DestLG = 0; char EorW = 0; double RgToDest = 0, BearToDest = 0, DestWCV = 0; std::string ArrStat; char FAAmd = 0; t_switch switch_ = t_switch::ON; };
// When BearOrToDest equals 65535, the builder leaves that bearing field of the sentence empty.
struct t_APB { char Stv = 0, Stv2 = 0; double XTE = 0; char DirToSteer = 0, XTU = 0, Starr = 0, StA = 0; double BearOrToDest = 0; char BearTyp = 0; std::string WpDestID; double BearPosToDest = 0; char Bear2Typ = 0; double HdgToDest = 0; char HdgTyp = 0; t_switch switch_ = t_switch::ON; };
// Day and Month are two-digit text. dTU is the UTC offset truncated to whole hours, and dTUmn is
// 100 times the fractional part of DegToDms of that offset.
struct t_ZDA { std::string UTC, Day, Month, Year; double dTU = 0, dTUmn = 0; t_switch switch_ = t_switch::ON; };
struct t_ZTG { std::string UTC; double Trem = 0; std::string WpDestID; t_switch switch_ = t_switch::ON; };
struct t_WPL { double WpLat = 0; char NorS = 0; double WpLG = 0; char EorW = 0; std::string WpID; t_switch switch_ = t_switch::ON; };
struct t_WCV { double WpWCV = 0; char Vunit = 0; std::string WpID; t_switch switch_ = t_switch::ON; };
// DistK is Dist times 1.852, so a Dist of 10 gives 18.52.
struct t_WNC { double Dist = 0; char Dunit = 0; double DistK = 0; char DunitK = 0; std::string WpToID, WpFromID; t_switch switch_ = t_switch::ON; };
struct t_DPT { double depth = 0, offset = 0; t_switch switch_ = t_switch::ON; };
struct t_HDG { double heading = 0, deviation = 0; char deviationSide = 0; double variation = 0; char variationSide = 0; t_switch switch_ = t_switch::ON; };
struct t_HDM { double heading = 0; char unit = 0; t_switch switch_ = t_switch::ON; };
using t_HDT = t_HDM;
struct t_MTW { double temperature = 0; char unit = 0; t_switch switch_ = t_switch::ON; };
struct t_MWD { double trueDirection = 0; char trueUnit = 0; double magneticDirection = 0; char magneticUnit = 0; double knots = 0; char knotsUnit = 0; double metresPerSecond = 0; char mpsUnit = 0; t_switch switch_ = t_switch::ON; };
struct t_VTG { double trueCourse = 0; char trueUnit = 0; double magneticCourse = 0; char magneticUnit = 0; double knots = 0; char knotsUnit = 0; double kmh = 0; char kmhUnit = 0; char mode = 0; t_switch switch_ = t_switch::ON; };
struct t_VWR { double angle = 0; char side = 0; double knots = 0; char knotsUnit = 0; double metresPerSecond = 0; char mpsUnit = 0; double kmh = 0; char kmhUnit = 0; t_switch switch_ = t_switch::ON; };
// GSA and GSV (aliased below) keep only the switch, since their fields are rebuilt from the
// constellation on each pass.
struct t_GSA { t_switch switch_ = t_switch::ON; };
struct t_XTE { double XTE = 0; char DirToSteer = 0; t_switch switch_ = t_switch::ON; };
// sentences is the number of RTE sentences the route was split into on the last build. Only one of
// them is sent per pass, in turn.
struct t_RTE { int sentences = 0; t_switch switch_ = t_switch::ON; };
using t_GSV = t_GSA;

// Must match the number of entries in kSentenceCodes, the pointer table in SwitchOf and the
// checked-item array of the selection dialog.
inline constexpr int kSentenceCount = 29;

// The selectable sentences in the order of the selection list.
inline constexpr std::array<const char*, kSentenceCount> kSentenceCodes = {
    "APB", "BWC", "BWR", "DBK", "DBS", "DBT", "DPT", "GGA", "GLL", "GSA", "GSV", "HDG", "HDM", "HDT",
    "MTW", "MWD", "MWV", "RMB", "RMC", "RTE", "VHW", "VTG", "VWR", "WCV", "WNC", "WPL", "XTE", "ZDA", "ZTG"};

// One named member per code. BWC and BWR share t_BWC, DBS and DBT share t_DBS, and HDM and HDT
// share t_HDM.
struct SentenceRecords {
    t_APB APB; t_BWC BWC, BWR; t_DBK DBK; t_DBS DBS; t_DBT DBT; t_DPT DPT; t_gga GGA; t_GLL GLL;
    t_GSA GSA; t_GSV GSV; t_HDG HDG; t_HDM HDM; t_HDT HDT; t_MTW MTW; t_MWD MWD; t_MWV MWV;
    t_RMB RMB; t_RMC RMC; t_RTE RTE; t_VHW VHW; t_VTG VTG; t_VWR VWR; t_WCV WCV; t_WNC WNC; t_WPL WPL;
    t_XTE XTE; t_ZDA ZDA; t_ZTG ZTG;

    // The `switch` of the sentence at a list index (0..kSentenceCount-1).
    t_switch& SwitchOf(int index);
    // Goes through SwitchOf, so the index has the same range and order as kSentenceCodes.
    bool on(int index) { return SwitchOf(index) == t_switch::ON; }
};

int SentenceIndex(const std::string& code); // -1 when unknown

} // namespace veltrim
