// The named properties of the UDS services through the handle API: one table
// of cases per service group, the listings of all 26 classes, and the
// refused writes that must leave both messages as they were.

#include "UdsPropertyCases.h"

#include "diag/Service_UDS_TesterPresent.h"

using namespace kxtest;

namespace {

constexpr int OK = KXC_OK;
constexpr int ABSENT = KXC_ERR_VALUE_NOT_READABLE;
constexpr int RANGE = KXC_ERR_INVALID_ARGUMENT;
constexpr int NOGET = KXC_ERR_NO_GETTER;
constexpr int NOSET = KXC_ERR_NO_SETTER;
constexpr int FAILED = KXC_ERR_SET_FAILED;
constexpr int UNKNOWN = KXC_ERR_PATH_COMPONENT;

constexpr const char* DSC = "new_diagnosticsessioncontrol";
constexpr const char* ER = "new_ecureset";
constexpr const char* TP = "new_testerpresent";
constexpr const char* ATP = "new_accesstimingparameter";

TEST(UdsProperties, SessionResetTesterPresentAndTiming)
{
    const UdsCase cases[] = {
        {DSC, nullptr, nullptr, "req_subfunction", 'U', "1", OK, nullptr, nullptr},
        {DSC, nullptr, nullptr, "rsp_subfunction", 'U', "0", OK, nullptr, nullptr},
        {DSC, nullptr, nullptr, "rsp_p2", 'U', "0", OK, nullptr, nullptr},
        {DSC, nullptr, nullptr, "rsp_p2*", 'U', "0", OK, nullptr, nullptr},
        {DSC, nullptr, nullptr, "rsp_sessionparameterrecord", 'B', "", OK, nullptr, nullptr},
        {DSC, nullptr, "50 01", "rsp_p2", 'u', "50", OK, nullptr, "50 01 00 32"},
        {DSC, nullptr, "50 01 00 32", "rsp_p2*", 'u', "500", OK, nullptr, "50 01 00 32 01 F4"},
        {DSC, nullptr, "50 01 00 32 01 F4", "rsp_sessionparameterrecord", 'B', "00 32 01 F4", OK, nullptr, nullptr},
        {DSC, nullptr, "50", "rsp_p2*", 'u', "5000", OK, nullptr, "50 P P P 13 88"},
        {DSC, nullptr, "50 01", "rsp_sessionparameterrecord", 'b', "01 02 03", FAILED, nullptr, nullptr},
        {DSC, nullptr, "50 01", "rsp_sessionparameterrecord", 'b', "01 02 03 04 05", FAILED, nullptr, nullptr},
        {DSC, nullptr, "50 01 AA AA AA AA 07", "rsp_sessionparameterrecord", 'b', "01 02 03 04", OK, nullptr,
         "50 01 01 02 03 04 07"},
        {DSC, nullptr, "50 01 01 02 03 04 07", "rsp_sessionparameterrecord", 'B', "01 02 03 04 07", OK, nullptr,
         nullptr},
        {DSC, nullptr, "50 01", "rsp_sessionparameterrecord", 'U', "0", NOGET, nullptr, nullptr},
        {DSC, nullptr, "50 01", "rsp_sessionparameterrecord", 'u', "1", NOSET, nullptr, nullptr},
        // Number keys also take and give decimal text, all of it one number;
        // "true" and "false" are for flags only.
        {DSC, nullptr, "50 01 00 32", "rsp_p2", 'T', "50", OK, nullptr, nullptr},
        {DSC, nullptr, nullptr, "req_subfunction", 't', " 3 ", OK, "10 03", nullptr},
        {DSC, nullptr, nullptr, "req_subfunction", 't', "false", RANGE, nullptr, nullptr},
        {DSC, nullptr, nullptr, "req_subfunction", 't', "x", RANGE, nullptr, nullptr},
        {DSC, nullptr, nullptr, "req_subfunction", 't', "0x02", RANGE, nullptr, nullptr},
        {DSC, nullptr, nullptr, "req_subfunction", 't', "2x", RANGE, nullptr, nullptr},
        {DSC, nullptr, nullptr, "req_subfunction", 'u', "256", RANGE, nullptr, nullptr},
        {DSC, nullptr, "50 01", "rsp_p2", 'u', "65536", RANGE, nullptr, nullptr},
        {ER, nullptr, "51 01 05", "rsp_powerdowntime", 'U', "5", OK, nullptr, nullptr},
        {ER, nullptr, "51 03 09", "rsp_powerdowntime", 'U', "9", OK, nullptr, nullptr},
        {ER, nullptr, "51 01", "rsp_powerdowntime", 'U', "0", OK, nullptr, nullptr},
        {ER, nullptr, nullptr, "req_subfunction", 'u', "256", RANGE, nullptr, nullptr},
        {ER, nullptr, "51", "rsp_subfunction", 'u', "3", OK, nullptr, "51 03"},
        {TP, nullptr, nullptr, "req_subfunction", 'u', "0x81", OK, "3E 81", nullptr},
        {TP, nullptr, nullptr, "req_subfunction", 's', "-1", RANGE, nullptr, nullptr},
        {TP, nullptr, nullptr, "cycle_time", 'U', "0", OK, nullptr, nullptr},
        {TP, nullptr, nullptr, "cycle_time", 'u', "0", OK, nullptr, nullptr},
        {TP, nullptr, nullptr, "cycle_time", 'u', "0x100000000", RANGE, nullptr, nullptr},
        {ATP, "83 03 AA BB CC DD", nullptr, "req_timingparameterrequestrecord", 'b', "01 02 03", OK, "83 03 01 02 03",
         nullptr},
        {ATP, "83 03 AA BB CC DD", nullptr, "req_timingparameterrequestrecord", 'b', "", OK, "83 03", nullptr},
        {ATP, "83", nullptr, "req_timingparameterrequestrecord", 'b', "05", OK, "83 00 05", nullptr},
        {ATP, "83 03", nullptr, "req_timingparameterrequestrecord", 'B', "", OK, nullptr, nullptr},
        {ATP, nullptr, "C3 03", "rsp_timingparameterresponserecord", 'B', "", OK, nullptr, nullptr},
        {ATP, nullptr, "C3 03 10 20", "rsp_timingparameterresponserecord", 'B', "10 20", OK, nullptr, nullptr},
        {ATP, nullptr, nullptr, "req_subfunction", 'U', "3", OK, nullptr, nullptr},
        {ATP, nullptr, "C3", "rsp_subfunction", 'u', "1", OK, nullptr, "C3 01"},
    };
    runUdsCases(cases);
}

// A cycle that cannot start answers -100099 and sends nothing; the stored
// value stays, and 0 then clears it.
TEST(UdsProperties, CycleTimeThatCannotStartIsRefused)
{
    StandAloneProtocol p(kestrix::ChannelCAN);
    KXC_HANDLE s = p.create("new_testerpresent=tp");
    ASSERT_NE(s, nullptr);
    const auto service = objectOf<kestrix::Service_UDS_TesterPresent>(s);
    ASSERT_TRUE(service);
    service->setThreadStarter([](utils::AbstractThread&) { return -1; });
    EXPECT_EQ(KXC_setUnsignedNumber(s, "cycle_time", 100), FAILED);
    EXPECT_EQ(KXC_setUnsignedNumber(s, "cycle_time", 0), OK);
    EXPECT_EQ(getU(s, "cycle_time").value, 0u);
    EXPECT_EQ(hexText(getBytes(s, "req_data").value), "3E 80");
}

constexpr const char* CC = "new_communicationcontrol";
constexpr const char* LC = "new_linkcontrol";
constexpr const char* CDS = "new_controldtcsetting";

TEST(UdsProperties, CommunicationLinkDtcSettingAndEvents)
{
    const UdsCase cases[] = {
        {CC, nullptr, nullptr, "req_subfunction", 'U', "0", OK, nullptr, nullptr},
        {CC, nullptr, nullptr, "req_communicationtype", 'U', "1", OK, nullptr, nullptr},
        {CC, nullptr, nullptr, "req_nodeidentificationnumber", 'U', "0", OK, nullptr, nullptr},
        {CC, nullptr, nullptr, "rsp_subfunction", 'U', "0", OK, nullptr, nullptr},
        {CC, nullptr, nullptr, "req_subfunction", 'u', "4", OK, "28 04 01 00 00", nullptr},
        {CC, "28 04 01 00 00", nullptr, "req_nodeidentificationnumber", 'u', "0x1234", OK, "28 04 01 12 34", nullptr},
        {CC, "28 04 01 12 34", nullptr, "req_subfunction", 'u', "1", OK, "28 01 01", nullptr},
        {CC, nullptr, nullptr, "req_subfunction", 'u', "0x84", OK, "28 84 01", nullptr},
        {CC, "28 00 01", nullptr, "req_nodeidentificationnumber", 'u', "0x0102", OK, "28 00 01 01 02", nullptr},
        {CC, nullptr, nullptr, "req_subfunction", 'u', "256", RANGE, nullptr, nullptr},
        {CC, nullptr, nullptr, "req_nodeidentificationnumber", 'u', "65536", RANGE, nullptr, nullptr},
        {LC, nullptr, nullptr, "req_subfunction", 'u', "2", OK, "87 02 00 00 00", nullptr},
        {LC, "87 02 00 00 00", nullptr, "req_linkrecord", 'u', "0x012345", OK, "87 02 01 23 45", nullptr},
        {LC, "87 02 01 23 45", nullptr, "req_linkcontrolmodeidentifier", 'U', "1", OK, nullptr, nullptr},
        {LC, "87 02 01 23 45", nullptr, "req_linkrecord", 'U', "0x012345", OK, nullptr, nullptr},
        {LC, "87 02 01 23 45", nullptr, "req_linkrecord", 'u', "0x1000000", RANGE, nullptr, nullptr},
        {LC, nullptr, nullptr, "req_linkrecord", 'u', "0x012345", OK, "87 P 01 23 45", nullptr},
        {LC, "87 02 01 23 45", nullptr, "req_subfunction", 'u', "3", OK, "87 03", nullptr},
        {LC, "87 03", nullptr, "req_subfunction", 'u', "1", OK, "87 01 00", nullptr},
        {LC, "87 01 00", nullptr, "req_subfunction", 'u', "4", OK, "87 04 00", nullptr},
        {CDS, "85 01", nullptr, "req_dtcsettingcontroloptionrecord", 'b', "AA BB", OK, "85 01 AA BB", nullptr},
        {CDS, "85 01 AA BB", nullptr, "req_dtcsettingcontroloptionrecord", 'B', "AA BB", OK, nullptr, nullptr},
        {CDS, "85 01 AA BB", nullptr, "req_dtcsettingcontroloptionrecord", 'b', "", OK, "85 01", nullptr},
        {CDS, "85 01", nullptr, "req_dtcsettingcontroloptionrecord", 'B', "", OK, nullptr, nullptr},
        {CDS, "85", nullptr, "req_dtcsettingcontroloptionrecord", 'B', "", OK, nullptr, nullptr},
        {CDS, "85 01 AA BB", nullptr, "req_subfunction", 'u', "2", OK, "85 02 AA BB", nullptr},
        {CDS, nullptr, nullptr, "req_subfunction", 'u', "256", RANGE, nullptr, nullptr},
        {"new_responseonevent", nullptr, nullptr, "req_data", 'B', "86", OK, nullptr, nullptr},
        {"new_responseonevent", nullptr, nullptr, "req_subfunction", 'U', "0", UNKNOWN, nullptr, nullptr},
    };
    runUdsCases(cases);
}

constexpr const char* RC = "new_routinecontrol";
constexpr const char* IO = "new_inputoutputcontrolbyidentifier";

TEST(UdsProperties, RoutineAndInputOutputControl)
{
    const UdsCase cases[] = {
        {RC, nullptr, nullptr, "req_subfunction", 'U', "0", OK, nullptr, nullptr},
        {RC, nullptr, nullptr, "req_routineidentifier", 'U', "0", OK, nullptr, nullptr},
        {RC, nullptr, nullptr, "req_routinecontroloptionrecord", 'B', "", OK, nullptr, nullptr},
        {RC, nullptr, nullptr, "rsp_routineinfo", 'U', "0", OK, nullptr, nullptr},
        {RC, nullptr, nullptr, "rsp_routinestatusrecord", 'B', "", OK, nullptr, nullptr},
        {RC, nullptr, nullptr, "req_subfunction", 'u', "1", OK, "31 01", nullptr},
        {RC, "31 01", nullptr, "req_routineidentifier", 'u', "0xFF00", OK, "31 01 FF 00", nullptr},
        {RC, "31 01 FF 00", nullptr, "req_routinecontroloptionrecord", 'b', "01 02", OK, "31 01 FF 00 01 02", nullptr},
        {RC, "31 01 FF 00 01 02", nullptr, "req_routineidentifier", 'u', "0x0203", OK, "31 01 02 03 01 02", nullptr},
        {RC, "31 01 02 03 01 02", nullptr, "req_routinecontroloptionrecord", 'b', "", OK, "31 01 02 03", nullptr},
        {RC, nullptr, nullptr, "req_routinecontroloptionrecord", 'b', "AA", OK, "31 00 00 00 AA", nullptr},
        {RC, nullptr, nullptr, "req_routineidentifier", 'u', "0x1234", OK, "31 P 12 34", nullptr},
        {RC, nullptr, "71 01 FF 00 02 10 20", "rsp_subfunction", 'U', "1", OK, nullptr, nullptr},
        {RC, nullptr, "71 01 FF 00 02 10 20", "rsp_routineidentifier", 'U', "65280", OK, nullptr, nullptr},
        {RC, nullptr, "71 01 FF 00 02 10 20", "rsp_routineinfo", 'U', "2", OK, nullptr, nullptr},
        {RC, nullptr, "71 01 FF 00 02 10 20", "rsp_routinestatusrecord", 'B', "10 20", OK, nullptr, nullptr},
        {RC, nullptr, "71 01 FF 00", "rsp_routineinfo", 'U', "0", OK, nullptr, nullptr},
        {RC, nullptr, "71 01 FF 00", "rsp_routinestatusrecord", 'B', "", OK, nullptr, nullptr},
        {RC, nullptr, "71", "rsp_routinestatusrecord", 'b', "55", OK, nullptr, "71 00 00 00 00 55"},
        {RC, nullptr, nullptr, "req_routineidentifier", 'u', "65536", RANGE, nullptr, nullptr},
        {IO, nullptr, nullptr, "req_dataidentifier", 'u', "0xF190", OK, "2F F1 90", nullptr},
        {IO, "2F F1 90", nullptr, "req_controloptionrecord", 'b', "03 01", OK, "2F F1 90 03 01", nullptr},
        {IO, "2F F1 90 03 01", nullptr, "req_controloptionrecord", 'B', "03 01", OK, nullptr, nullptr},
        {IO, "2F F1 90 03 01", nullptr, "req_dataidentifier", 'u', "0x0102", OK, "2F 01 02 03 01", nullptr},
        {IO, nullptr, nullptr, "req_controloptionrecord", 'b', "03", OK, "2F 00 00 03", nullptr},
        {IO, nullptr, "6F F1 90 03 01", "rsp_dataidentifier", 'U', "61840", OK, nullptr, nullptr},
        {IO, nullptr, "6F F1 90 03 01", "rsp_controlstatusrecord", 'B', "03 01", OK, nullptr, nullptr},
        {IO, nullptr, "6F F1 90", "rsp_controlstatusrecord", 'B', "", OK, nullptr, nullptr},
        {IO, nullptr, nullptr, "req_dataidentifier", 's', "-1", RANGE, nullptr, nullptr},
        {IO, nullptr, nullptr, "req_controloptionrecord", 'S', "0", NOGET, nullptr, nullptr},
        {IO, nullptr, nullptr, "req_controloptionrecord", 'U', "0", NOGET, nullptr, nullptr},
        {IO, nullptr, nullptr, "req_controloptionrecord", 'u', "1", NOSET, nullptr, nullptr},
    };
    runUdsCases(cases);
}

constexpr const char* RDBI = "new_readdatabyidentifier";
constexpr const char* WDBI = "new_writedatabyidentifier";
constexpr const char* RSDBI = "new_readscalingdatabyidentifier";

TEST(UdsProperties, DataIdentifiers)
{
    const UdsCase cases[] = {
        {RDBI, nullptr, nullptr, "req_dataidentifier", 'U', "0", OK, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "rsp_dataidentifier", 'U', "0", OK, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "rsp_datarecord", 'B', "", OK, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "req_data", 'B', "22", OK, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "rsp_data", 'B', "62", OK, nullptr, nullptr},
        // The worked example, both roles.
        {RDBI, nullptr, nullptr, "req_dataidentifier", 'u', "61840", OK, "22 F1 90", nullptr},
        {RDBI, "22 F1 90", nullptr, "req_dataidentifier", 'U', "61840", OK, nullptr, nullptr},
        {RDBI, "22 F1 90", nullptr, "req_dataidentifier", 'T', "61840", OK, nullptr, nullptr},
        {RDBI, nullptr, "62 F1 90 0A 1B 2C 3D", "rsp_dataidentifier", 'U', "61840", OK, nullptr, nullptr},
        {RDBI, nullptr, "62 F1 90 0A 1B 2C 3D", "rsp_datarecord", 'B', "0A 1B 2C 3D", OK, nullptr, nullptr},
        {RDBI, nullptr, "62", "rsp_datarecord", 'b', "0A 1B 2C 3D", OK, nullptr, "62 00 00 0A 1B 2C 3D"},
        {RDBI, nullptr, "62 00 00 0A 1B 2C 3D", "rsp_dataidentifier", 'u', "61840", OK, nullptr,
         "62 F1 90 0A 1B 2C 3D"},
        {RDBI, nullptr, "62", "rsp_dataidentifier", 'u', "61840", OK, nullptr, "62 F1 90"},
        {RDBI, nullptr, "62 F1 90", "rsp_datarecord", 'b', "0A 1B 2C 3D", OK, nullptr, "62 F1 90 0A 1B 2C 3D"},
        // A negative response reads as the service id and code.
        {RDBI, nullptr, "7F 22 31", "rsp_dataidentifier", 'U', "8753", OK, nullptr, nullptr},
        {RDBI, nullptr, "7F 22 31", "rsp_datarecord", 'B', "", OK, nullptr, nullptr},
        {RDBI, "22 01 02 03 04", nullptr, "req_dataidentifier", 'u', "0xF190", OK, "22 F1 90 03 04", nullptr},
        {RDBI, "", nullptr, "req_dataidentifier", 'u', "0xF190", OK, "P F1 90", nullptr},
        {RDBI, nullptr, nullptr, "req_dataidentifier", 'u', "65536", RANGE, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "req_dataidentifier", 's', "-1", RANGE, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "req_dataidentifier", 'u', "65535", OK, "22 FF FF", nullptr},
        {RDBI, nullptr, "62 F1 90", "rsp_datarecord", 'B', "", OK, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "rsp_datarecord", 'U', "0", NOGET, nullptr, nullptr},
        {RDBI, nullptr, nullptr, "rsp_datarecord", 'u', "1", NOSET, nullptr, nullptr},
        {WDBI, "2E F1 90", nullptr, "req_datarecord", 'b', "01 02 03", OK, "2E F1 90 01 02 03", nullptr},
        {WDBI, nullptr, "6E F1 90", "rsp_dataidentifier", 'U', "61840", OK, nullptr, nullptr},
        {WDBI, "2E F1 90 01 02", nullptr, "req_datarecord", 'b', "", OK, "2E F1 90", nullptr},
        {WDBI, "2E", nullptr, "req_datarecord", 'b', "", OK, "2E 00 00", nullptr},
        {WDBI, nullptr, nullptr, "req_dataidentifier", 'u', "0xF190", OK, "2E F1 90", nullptr},
        {RSDBI, nullptr, nullptr, "req_dataidentifier", 'u', "0xF190", OK, "24 F1 90", nullptr},
        {RSDBI, nullptr, "64 F1 90 41 05 06", "rsp_scalingbyte", 'U', "65", OK, nullptr, nullptr},
        {RSDBI, nullptr, "64 F1 90 41 05 06", "rsp_scalingbyteextension", 'B', "05 06", OK, nullptr, nullptr},
        {RSDBI, nullptr, "64", "rsp_scalingbyte", 'u', "7", OK, nullptr, "64 P P 07"},
        {RSDBI, nullptr, "64", "rsp_scalingbyteextension", 'b', "01", OK, nullptr, "64 00 00 00 01"},
        {RSDBI, nullptr, "64", "rsp_scalingbyte", 'u', "256", RANGE, nullptr, nullptr},
        {"new_readdatabyperiodicidentifier", nullptr, nullptr, "req_dataidentifier", 'U', "0", UNKNOWN, nullptr,
         nullptr},
        {"new_readdatabyperiodicidentifier", nullptr, nullptr, "service_id", 'U', "42", OK, nullptr, nullptr},
        {"new_dynamicallydefinedataidentifier", nullptr, nullptr, "req_dataidentifier", 'u', "1", UNKNOWN, nullptr,
         nullptr},
        {"new_dynamicallydefinedataidentifier", nullptr, nullptr, "service_id", 'U', "44", OK, nullptr, nullptr},
    };
    runUdsCases(cases);
}

constexpr const char* SA = "new_securityaccess";
constexpr const char* SDT = "new_secureddatatransmission";

TEST(UdsProperties, Security)
{
    const UdsCase cases[] = {
        {SA, nullptr, nullptr, "req_subfunction", 'U', "1", OK, nullptr, nullptr},
        {SA, nullptr, nullptr, "rsp_subfunction", 'U', "0", OK, nullptr, nullptr},
        {SA, nullptr, nullptr, "req_securitykey", 'B', "", OK, nullptr, nullptr},
        {SA, nullptr, nullptr, "req_securityaccessdatarecord", 'B', "", OK, nullptr, nullptr},
        {SA, nullptr, nullptr, "rsp_securityseed", 'B', "", OK, nullptr, nullptr},
        {SA, nullptr, nullptr, "req_securitykey", 'b', "11 22 33 44", OK, "27 01 11 22 33 44", nullptr},
        {SA, "27 01 11 22 33 44", nullptr, "req_securityaccessdatarecord", 'B', "11 22 33 44", OK, nullptr, nullptr},
        {SA, "27 01 11 22 33 44", nullptr, "req_subfunction", 'u', "2", OK, "27 02 11 22 33 44", nullptr},
        {SA, "27 01 11 22 33 44", nullptr, "req_securitykey", 'b', "", OK, "27 01", nullptr},
        {SA, "27", nullptr, "req_securitykey", 'b', "AA BB", OK, "27 00 AA BB", nullptr},
        {SA, nullptr, "67 01", "rsp_securityseed", 'B', "", OK, nullptr, nullptr},
        {SA, nullptr, "67", "rsp_securityseed", 'b', "12 34", OK, nullptr, "67 00 12 34"},
        {SA, nullptr, "67 00 12 34", "rsp_subfunction", 'u', "1", OK, nullptr, "67 01 12 34"},
        {SA, nullptr, nullptr, "req_subfunction", 'u', "256", RANGE, nullptr, nullptr},
        {SA, nullptr, nullptr, "req_securitykey", 'u', "1", NOSET, nullptr, nullptr},
        {SA, nullptr, nullptr, "req_securitykey", 'U', "0", NOGET, nullptr, nullptr},
        {SDT, nullptr, nullptr, "req_securitydatarequestrecord", 'B', "", OK, nullptr, nullptr},
        {SDT, nullptr, nullptr, "rsp_securitydataresponserecord", 'B', "", OK, nullptr, nullptr},
        {SDT, nullptr, nullptr, "req_securitydatarequestrecord", 'b', "01 02 03", OK, "84 01 02 03", nullptr},
        {SDT, "84 01 02 03", nullptr, "req_securitydatarequestrecord", 'b', "", OK, "84", nullptr},
        {SDT, nullptr, "C4 01 02 03 04 05", "rsp_securitydataresponserecord", 'B', "01 02 03 04 05", OK, nullptr,
         nullptr},
    };
    runUdsCases(cases);
}

constexpr const char* DTC = "new_readdtcinformation";
constexpr const char* DTC_RESPONDER = "new_readdtcinformation rsp_simulate=1 req_simulate=0";
constexpr const char* CDI = "new_cleardiagnosticinfromation";

TEST(UdsProperties, DiagnosticTroubleCodes)
{
    const UdsCase cases[] = {
        {DTC, nullptr, nullptr, "req_subfunction", 'U', "0", ABSENT, nullptr, nullptr},
        {DTC, nullptr, nullptr, "rsp_subfunction", 'U', "0", ABSENT, nullptr, nullptr},
        {DTC, nullptr, nullptr, "req_dtcstatusmask", 'T', "0", ABSENT, nullptr, nullptr},
        {DTC, nullptr, nullptr, "rsp_dtcrecords", 'B', "", ABSENT, nullptr, nullptr},
        {DTC, nullptr, nullptr, "req_subfunction", 'u', "2", OK, "19 02 00", "59"},
        {DTC, "19 02 00", nullptr, "req_dtcstatusmask", 'u', "8", OK, "19 02 08", nullptr},
        {DTC, nullptr, nullptr, "req_subfunction", 'u', "4", OK, "19 04 00 00 00 00", nullptr},
        {DTC, "19 04 00 00 00 00", nullptr, "req_dtcmaskrecord", 'u', "0x123456", OK, "19 04 12 34 56 00", nullptr},
        {DTC, "19 04 12 34 56 00", nullptr, "req_dtcmaskrecord", 'B', "12 34 56", OK, nullptr, nullptr},
        {DTC, "19 04 12 34 56 00", nullptr, "req_dtcmaskrecord", 'U', "1193046", OK, nullptr, nullptr},
        {DTC, "19 04 12 34 56 00", nullptr, "req_dtcsnapshotrecordnumber", 'U', "0", OK, nullptr, nullptr},
        {DTC, "19 04 00 00 00 00", nullptr, "req_dtcmaskrecord", 'b', "AB CD EF", OK, "19 04 AB CD EF 00", nullptr},
        {DTC, nullptr, nullptr, "req_subfunction", 'u', "3", OK, "19 03", nullptr},
        {DTC, "19 03", nullptr, "req_dtcmaskrecord", 'U', "0", ABSENT, nullptr, nullptr},
        {DTC, "19 03", nullptr, "req_dtcmaskrecord", 'B', "", ABSENT, nullptr, nullptr},
        {DTC, "19 03", nullptr, "req_dtcmaskrecord", 'u', "1", FAILED, nullptr, nullptr},
        {DTC, "19 03", nullptr, "req_dtcsnapshotrecordnumber", 'U', "0", ABSENT, nullptr, nullptr},
        {DTC, "19 03", nullptr, "req_dtcsnapshotrecordnumber", 'u', "1", FAILED, nullptr, nullptr},
        {DTC, nullptr, nullptr, "req_subfunction", 'u', "0x20", OK, "19 20", nullptr},
        {DTC, nullptr, nullptr, "req_subfunction", 'u', "0", OK, "19 00", nullptr},
        {DTC, "19 04 00 00 00 00", nullptr, "req_dtcmaskrecord", 'u', "0x1000000", RANGE, nullptr, nullptr},
        {DTC, "19 04 00 00 00 00", nullptr, "req_dtcmaskrecord", 's', "-1", RANGE, nullptr, nullptr},
        {DTC, "19 04 00 00 00 00", nullptr, "req_dtcmaskrecord", 'b', "01 02", FAILED, nullptr, nullptr},
        {DTC, "19 04 00 00 00 00", nullptr, "req_dtcmaskrecord", 'b', "01 02 03 04", FAILED, nullptr, nullptr},
        {DTC, "19 02", nullptr, "req_dtcstatusmask", 'u', "0x2F", OK, "19 02 2F", nullptr},
        {DTC, "19", nullptr, "req_dtcstatusmask", 'u', "0x2F", FAILED, nullptr, nullptr},
        {DTC, "19 42", nullptr, "req_dtcseveritymaskrecord", 'b', "01 02", OK, "19 42 00 01 02", nullptr},
        {DTC, "19 42 00 01 02", nullptr, "req_dtcstatusmask", 'U', "1", OK, nullptr, nullptr},
        {DTC_RESPONDER, nullptr, nullptr, "rsp_subfunction", 'u', "1", OK, nullptr, "59 01 00 00 00 00"},
        {DTC_RESPONDER, nullptr, "59 01 00 00 00 00", "rsp_dtccount", 'u', "0x0102", OK, nullptr,
         "59 01 00 00 01 02"},
        {DTC, nullptr, "59 02 FF 01 02 03 04 05 06 07 08", "rsp_dtcandstatusrecords", 'B', "01 02 03 04 05 06 07 08",
         OK, nullptr, nullptr},
        {DTC, nullptr, "59 02 FF 01 02 03 04 05 06 07 08", "rsp_dtcandstatusrecord", 'U', "0", ABSENT, nullptr,
         nullptr},
        {DTC, nullptr, "59 02 FF 01 02 03 04 05 06 07 08", "rsp_dtcstatusavailabilitymask", 'U', "255", OK, nullptr,
         nullptr},
        {DTC, nullptr, "59 02 FF", "rsp_dtcandstatusrecords", 'B', "", OK, nullptr, nullptr},
        {DTC, nullptr, "59 02", "rsp_dtcandstatusrecords", 'B', "", ABSENT, nullptr, nullptr},
        {DTC, nullptr, "59 02", "rsp_dtcstatusavailabilitymask", 'U', "0", ABSENT, nullptr, nullptr},
        {DTC, nullptr, "59 04 01 02 03 04", "rsp_dtcandstatusrecord", 'U', "0x01020304", OK, nullptr, nullptr},
        {DTC, nullptr, "59 04 01 02 03 04", "rsp_dtcandstatusrecords", 'B', "01 02 03 04", OK, nullptr, nullptr},
        {DTC, nullptr, "59 02", "rsp_dtcandstatusrecords", 'b', "01 02 03 04 05 06", FAILED, nullptr, nullptr},
        {DTC, nullptr, "59 04", "rsp_dtcandstatusrecords", 'b', "01 02 03 04 05 06 07 08", FAILED, nullptr, nullptr},
        {DTC, nullptr, "59 04", "rsp_dtcandstatusrecords", 'b', "01 02 03 04", OK, nullptr, "59 04 01 02 03 04"},
        {DTC, nullptr, "59 04", "rsp_dtcandstatusrecord", 'u', "0x0A0B0C0D", OK, nullptr, "59 04 0A 0B 0C 0D"},
        {DTC, nullptr, "59 42", "rsp_dtcandseverityrecords", 'b', "01 02 03 04 05 06 07 08 09 0A", OK, nullptr,
         "59 42 00 00 00 00 01 02 03 04 05 06 07 08 09 0A"},
        {DTC, nullptr, "59 42", "rsp_dtcandseverityrecords", 'b', "01 02 03 04 05 06 07 08 09 0A 0B 0C", FAILED,
         nullptr, nullptr},
        {DTC, nullptr, "59 08", "rsp_dtcandseverityrecords", 'b', "01 02 03 04 05 06 07 08 09 0A 0B 0C", OK, nullptr,
         "59 08 00 01 02 03 04 05 06 07 08 09 0A 0B 0C"},
        {DTC, nullptr, "59 08", "rsp_dtcandseverityrecords", 'b', "01 02 03 04 05 06 07 08 09 0A", FAILED, nullptr,
         nullptr},
        {DTC, nullptr, "59 05", "rsp_dtcstoreddatarecords", 'b', "", FAILED, nullptr, nullptr},
        {DTC, nullptr, "59 06 01 02 03 04 05 06 07 08", "rsp_dtcextdatarecords", 'b', "", OK, nullptr,
         "59 06 01 02 03 04"},
        {DTC, nullptr, "59 02", "rsp_dtcandstatusrecords", 'b', "01 02 03 04", OK, nullptr, "59 02 00 01 02 03 04"},
        {CDI, "14", nullptr, "req_groupofdtc", 'U', "0", OK, nullptr, nullptr},
        {CDI, "14", nullptr, "req_groupofdtc", 'u', "0xFFFFFF", OK, "14 FF FF FF", nullptr},
        {CDI, "14", nullptr, "req_groupofdtc", 'u', "0x1000000", RANGE, nullptr, nullptr},
        {CDI, "14 AA BB CC DD", nullptr, "req_groupofdtc", 'u', "0x123456", OK, "14 12 34 56 DD", nullptr},
        {CDI, "14", nullptr, "req_groupofdtc", 'u', "1", OK, "14 00 00 01", nullptr},
    };
    runUdsCases(cases);
}

constexpr const char* RMBA = "new_readmemorybyaddress";
constexpr const char* WMBA = "new_writememorybyaddress";
constexpr const char* B15 = "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";
constexpr const char* B16 = "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10";

TEST(UdsProperties, Memory)
{
    const UdsCase cases[] = {
        {RMBA, "23", nullptr, "req_memoryaddress", 'u', "0x12345", OK, "23 03 01 23 45", nullptr},
        {RMBA, "23 03 01 23 45", nullptr, "req_memorysize", 'u', "0x10", OK, "23 13 01 23 45 10", nullptr},
        {RMBA, "23 13 01 23 45 10", nullptr, "req_memoryaddress", 'u', "0x1000", OK, "23 12 10 00 10", nullptr},
        {RMBA, "23 13 01 23 45 10", nullptr, "req_memoryaddress", 'u', "0", OK, "23 11 00 10", nullptr},
        {RMBA, "23 13 01 23 45 10", nullptr, "req_memoryaddress", 'b', "00 00 10 00", OK, "23 14 00 00 10 00 10",
         nullptr},
        {RMBA, "23 13 01 23 45 10", nullptr, "req_memoryaddress", 'b', B15, OK,
         "23 1F 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10", nullptr},
        {RMBA, "23 1A 01 02 03 04 05 06 07 08 09 0A 10", nullptr, "req_memoryaddress", 'U', "0x030405060708090A",
         OK, nullptr, nullptr},
        {RMBA, "23 12 10 00 10", nullptr, "req_memmoryaddress", 'U', "0x1000", OK, nullptr, nullptr},
        {RMBA, "23 12 10 00 10", nullptr, "req_memmoryaddress", 'u', "0x20", OK, "23 11 20 10", nullptr},
        {RMBA, "23 12 10 00 10", nullptr, "req_memoryaddress", 'B', "10 00", OK, nullptr, nullptr},
        {RMBA, nullptr, "63", "rsp_datarecord", 'b', "AA BB", OK, nullptr, "63 AA BB"},
        {RMBA, nullptr, "63 AA BB", "rsp_datarecord", 'b', "", OK, nullptr, "63"},
        {RMBA, nullptr, "63", "rsp_datarecord", 'B', "", OK, nullptr, nullptr},
        {RMBA, "23 11 00 10", nullptr, "req_memorysize", 's', "-1", OK, "23 81 00 FF FF FF FF FF FF FF FF", nullptr},
        {RMBA, "23 81 00 FF FF FF FF FF FF FF FF", nullptr, "req_memorysize", 'S', "-1", OK, nullptr, nullptr},
        {RMBA, "23 11 00 10", nullptr, "req_addressandlengthformatidentifier", 'u', "256", RANGE, nullptr, nullptr},
        {RMBA, "23 11 00 10", nullptr, "req_addressandlengthformatidentifier", 's', "-1", RANGE, nullptr, nullptr},
        {RMBA, "", nullptr, "req_addressandlengthformatidentifier", 'u', "0x24", OK, "P 24", nullptr},
        {RMBA, "", nullptr, "req_memoryaddress", 'u', "5", OK, "00 01 05", nullptr},
        {WMBA, "3D", nullptr, "req_memoryaddress", 'u', "0x2000", OK, "3D 02 20 00", nullptr},
        {WMBA, "3D 02 20 00", nullptr, "req_datarecord", 'b', "01 02 03", OK, "3D 12 20 00 03 01 02 03", nullptr},
        {WMBA, "3D 12 20 00 03 01 02 03", nullptr, "req_memorysize", 'u', "0x100", OK, "3D 22 20 00 01 00 01 02 03",
         nullptr},
        {WMBA, "3D 22 20 00 01 00 01 02 03", nullptr, "req_datarecord", 'B', "01 02 03", OK, nullptr, nullptr},
        {WMBA, "3D 22 20 00 01 00 01 02 03", nullptr, "req_addressandlengthformatidentifier", 'u', "0x44", OK,
         "3D 44 20 00 01 00 01 02 03", nullptr},
        {WMBA, "3D 44 20 00 01 00 01 02 03", nullptr, "req_memoryaddress", 'U', "0x20000100", OK, nullptr, nullptr},
        {WMBA, "3D 44 20 00 01 00 01 02 03", nullptr, "req_datarecord", 'B', "", OK, nullptr, nullptr},
        {WMBA, "3D 12 20 00 03 01 02 03", nullptr, "req_datarecord", 'b', "AA", OK, "3D 12 20 00 01 AA", nullptr},
        {WMBA, nullptr, "7D 24 00 00 10 00 00 10", "rsp_memoryaddress", 'U', "0x1000", OK, nullptr, nullptr},
        {WMBA, nullptr, "7D 24 00 00 10 00 00 10", "rsp_memmoryaddress", 'U', "0x1000", OK, nullptr, nullptr},
        {WMBA, nullptr, "7D 24 00 00 10 00 00 10", "rsp_memorysize", 'U', "0x10", OK, nullptr, nullptr},
        {WMBA, nullptr, "7D 24 00 00 10 00 00 10", "rsp_memmoryaddress", 'u', "0x20", OK, nullptr, "7D 21 20 00 10"},
        // Sixteen bytes cannot be counted by a nibble: refused, nothing changes.
        {RMBA, "23 13 01 23 45 10", nullptr, "req_memoryaddress", 'b', B16, FAILED, nullptr, nullptr},
        {RMBA, "23 13 01 23 45 10", nullptr, "req_memorysize", 'b', B16, FAILED, nullptr, nullptr},
        {WMBA, nullptr, "7D 24 00 00 10 00 00 10", "rsp_memoryaddress", 'b', B16, FAILED, nullptr, nullptr},
        {WMBA, nullptr, "7D 24 00 00 10 00 00 10", "rsp_memorysize", 'b', B16, FAILED, nullptr, nullptr},
    };
    runUdsCases(cases);
}

constexpr const char* RD = "new_requestdownload";
constexpr const char* RU = "new_requestupload";
constexpr const char* TD = "new_transferdata";
constexpr const char* RTE = "new_requesttransferexit";

TEST(UdsProperties, UploadDownloadAndTransfer)
{
    const UdsCase cases[] = {
        {RD, nullptr, nullptr, "req_memoryaddress", 'U', "0", OK, nullptr, nullptr},
        {RD, nullptr, nullptr, "req_memoryaddress", 'B', "", OK, nullptr, nullptr},
        {RD, nullptr, nullptr, "req_dataformatidentifier", 'U', "0", OK, nullptr, nullptr},
        {RD, nullptr, nullptr, "req_addressandlengthformatidentifier", 'U', "0", OK, nullptr, nullptr},
        {RD, nullptr, nullptr, "req_memoryaddress", 'u', "0x40", OK, "34 00 01 40", nullptr},
        {RD, "34 00 01 40", nullptr, "req_memorysize", 'u', "0x200", OK, "34 00 21 40 02 00", nullptr},
        {RD, "34 00 21 40 02 00", nullptr, "req_memoryaddress", 'u', "0x123", OK, "34 00 22 01 23 02 00", nullptr},
        {RD, "34 00 22 01 23 02 00", nullptr, "req_memoryaddress", 'u', "0", OK, "34 00 21 00 02 00", nullptr},
        {RD, "34 00 21 40 02 00", nullptr, "req_memmoryaddress", 'U', "0x40", OK, nullptr, nullptr},
        {RD, "34 00 21 40 02 00", nullptr, "req_memmoryaddress", 'u', "0x41", OK, "34 00 21 41 02 00", nullptr},
        {RU, nullptr, nullptr, "req_addressandlengthformatidentifier", 'u', "0x11", OK, "35 P 11", nullptr},
        {RU, "35 FF 11", nullptr, "req_memoryaddress", 'U', "0", OK, nullptr, nullptr},
        {RU, "35 FF 11", nullptr, "req_memoryaddress", 'u', "0x40", OK, "35 FF 11 40", nullptr},
        {RD, "34 00 11 40 10", nullptr, "req_memoryaddress", 'b', "01 02 03 04 05 06 07 08 09", OK,
         "34 00 19 01 02 03 04 05 06 07 08 09 10", nullptr},
        {RD, "34 00 19 01 02 03 04 05 06 07 08 09 10", nullptr, "req_memoryaddress", 'U', "0x0203040506070809", OK,
         nullptr, nullptr},
        {RD, "34 00 21 40 02 00", nullptr, "req_memorysize", 'b', "", OK, "34 00 01 40", nullptr},
        {RD, "34 00 11 40 10", nullptr, "req_memoryaddress", 'u', "0x100000000000000", OK,
         "34 00 18 01 00 00 00 00 00 00 00 10", nullptr},
        {RD, "34 00 11 40 10", nullptr, "req_memoryaddress", 's', "-1", OK, "34 00 18 FF FF FF FF FF FF FF FF 10",
         nullptr},
        {RU, nullptr, "75", "rsp_maxnumberofblocklength", 'u', "0x102", OK, nullptr, "75 20 01 02"},
        {RU, nullptr, "75 10 05 AA BB", "rsp_maxnumberofblocklength", 'u', "0x102", OK, nullptr, "75 20 01 02"},
        {RD, nullptr, "74 21 FF 01 02", "rsp_maxnumberofblocklength", 'U', "0x102", OK, nullptr, nullptr},
        {RD, nullptr, "74 21 FF 01 02", "rsp_maxnumberofblocklength", 'B', "01 02", OK, nullptr, nullptr},
        {RD, nullptr, "74 21 FF 01 02", "rsp_lengthformatidentifier", 'U', "0x21", OK, nullptr, nullptr},
        // Sixteen bytes cannot be counted by a nibble: refused, nothing changes.
        {RD, "34 00 11 40 10", nullptr, "req_memoryaddress", 'b', B16, FAILED, nullptr, nullptr},
        {RU, "35 00 11 40 10", nullptr, "req_memorysize", 'b', B16, FAILED, nullptr, nullptr},
        {RD, nullptr, "74 20 01 02", "rsp_maxnumberofblocklength", 'b', B16, FAILED, nullptr, nullptr},
        {TD, nullptr, nullptr, "req_blocksequencecounter", 'u', "1", OK, "36 01", nullptr},
        {TD, "36 01", nullptr, "req_transferrequestparameterrecord", 'b', "01 02 03", OK, "36 01 01 02 03", nullptr},
        {TD, "36 01 01 02 03", nullptr, "req_transferrequestparameterrecord", 'b', "", OK, "36 01", nullptr},
        {TD, "36 01", nullptr, "req_transferrequestparameterrecord", 'B', "", OK, nullptr, nullptr},
        {TD, "36", nullptr, "req_transferrequestparameterrecord", 'b', "AA", OK, "36 00 AA", nullptr},
        {TD, nullptr, "76 05 01 02", "rsp_blocksequencecounter", 'U', "5", OK, nullptr, nullptr},
        {TD, nullptr, "76 05 01 02", "rsp_transferresponseparameterrecord", 'B', "01 02", OK, nullptr, nullptr},
        {RTE, nullptr, nullptr, "req_transferrequestparameterrecord", 'b', "AA BB", OK, "37 AA BB", nullptr},
        {RTE, "37", nullptr, "req_transferrequestparameterrecord", 'B', "", OK, nullptr, nullptr},
        {RTE, "", nullptr, "req_transferrequestparameterrecord", 'B', "", OK, nullptr, nullptr},
        {RTE, nullptr, "77 01", "rsp_transferresponseparameterrecord", 'B', "01", OK, nullptr, nullptr},
    };
    runUdsCases(cases);
}

constexpr const char* RFT = "new_requestfiletransfer";
constexpr const char* ABIN2 = "38 01 00 05 61 2E 62 69 6E 00 02 00 00 00 00";
constexpr const char* ABIN2_SIZED = "38 01 00 05 61 2E 62 69 6E 00 02 12 34 00 00";
constexpr const char* ABIN3 = "38 01 00 05 61 2E 62 69 6E 00 03 00 12 34 10 00 00";
constexpr const char* DIR3 = "38 01 00 09 64 69 72 2F 61 2E 62 69 6E 00 03 00 12 34 10 00 00";
constexpr const char* DIR1 = "38 01 00 09 64 69 72 2F 61 2E 62 69 6E 00 01 34 00";
constexpr const char* ABIN = "38 01 00 05 61 2E 62 69 6E 00";
constexpr const char* RSP4 = "78 04 02 04 00 00 00 04 00 00 00 00 00 00 00 00";
constexpr const char* RSP3 = "78 04 02 04 00 00 00 03 01 23 45 00 00 00";
constexpr const char* RSP3_SIZED = "78 04 02 04 00 00 00 03 01 23 45 00 00 10";
constexpr const char* RSP_L1 = "78 04 01 10 00 00 03 01 23 45 00 00 10";

TEST(UdsProperties, FileTransfer)
{
    const UdsCase cases[] = {
        {"new_requestfiletransfer req_modeofoperation=1 req_filepathandname=a.bin req_dataformatidentifier=0",
         nullptr, nullptr, "req_filesizeparameterlength", 'u', "2", OK, ABIN2, nullptr},
        {RFT, ABIN2, nullptr, "req_filesizeuncompressed", 'u', "0x1234", OK, ABIN2_SIZED, nullptr},
        {RFT, ABIN2_SIZED, nullptr, "req_filesizecompressed", 'u', "0x100000", OK, ABIN3, nullptr},
        {RFT, ABIN3, nullptr, "req_filepathandname", 'b', "64 69 72 2F 61 2E 62 69 6E", OK, DIR3, nullptr},
        {RFT, DIR3, nullptr, "req_filesizeparameterlength", 'u', "1", OK, DIR1, nullptr},
        {RFT, DIR1, nullptr, "req_modeofoperation", 'u', "4", OK, "38 04 00 09 64 69 72 2F 61 2E 62 69 6E 00",
         nullptr},
        {RFT, "38 04 00 09 64 69 72 2F 61 2E 62 69 6E 00", nullptr, "req_modeofoperation", 'u', "2", OK,
         "38 02 00 09 64 69 72 2F 61 2E 62 69 6E", nullptr},
        {RFT, ABIN, nullptr, "req_filepathandnamelength", 'u', "3", OK, "38 01 00 03 61 2E 62 69 6E 00", nullptr},
        {RFT, "38 01 00 03 61 2E 62 69 6E 00", nullptr, "req_filepathandname", 'B', "61 2E 62", OK, nullptr, nullptr},
        {RFT, "38 01 00 03 61 2E 62 69 6E 00", nullptr, "req_dataformatidentifier", 'U', "0x69", OK, nullptr,
         nullptr},
        {RFT, "38 01 00 05 61 2E 62 69 6E 00 0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", nullptr,
         "req_filesizeuncompressed", 'u', "5", OK,
         "38 01 00 05 61 2E 62 69 6E 00 0A 00 00 00 00 00 00 00 00 00 05 00 00 00 00 00 00 00 00 00 00", nullptr},
        {RFT, "38 01 00 05 61 2E 62 69 6E 00 04 00 00 00 00 00 00 00 00", nullptr, "req_filesizeuncompressed", 'u',
         "5", OK, "38 01 00 05 61 2E 62 69 6E 00 01 05 00", nullptr},
        {RFT, "38 01 00 05 61 2E 62 69 6E 00 01 00 00", nullptr, "req_filesizeuncompressed", 'b', "00 00 00 05", OK,
         "38 01 00 05 61 2E 62 69 6E 00 04 00 00 00 05 00 00 00 00", nullptr},
        {RFT, "38 01 00 05 61 2E 62 69 6E 00 04 00 00 00 05 00 00 00 00", nullptr, "req_filesizecompressed", 'u',
         "0x10", OK, "38 01 00 05 61 2E 62 69 6E 00 01 05 10", nullptr},
        {RFT, ABIN2_SIZED, nullptr, "req_filesizeuncompressed", 'B', "12 34", OK, nullptr, nullptr},
        {RFT, ABIN2_SIZED, nullptr, "req_filesizeuncompressed", 'U', "0x1234", OK, nullptr, nullptr},
        {RFT, "38", nullptr, "req_dataformatidentifier", 'u', "7", OK, "38 P P P 07", nullptr},
        {RFT, "38 FF FF FF 07", nullptr, "req_filepathandnamelength", 'U', "65535", OK, nullptr, nullptr},
        {"new_requestfiletransfer rsp_modeofoperation=4 rsp_lengthformatidentifier=2 rsp_maxnumberofblocklength=1024 "
         "rsp_dataformatidentifier=0",
         nullptr, nullptr, "rsp_filesizeordirinfoparameterlength", 'u', "4", OK, nullptr, RSP4},
        {RFT, nullptr, RSP4, "rsp_filesizeuncompressedordirinfolength", 'u', "0x12345", OK, nullptr, RSP3},
        {RFT, nullptr, RSP3, "rsp_filesizecompressed", 'u', "0x10", OK, nullptr, RSP3_SIZED},
        {RFT, nullptr, RSP3_SIZED, "rsp_maxnumberofblocklength", 'u', "0x10", OK, nullptr, RSP_L1},
        {RFT, nullptr, RSP_L1, "rsp_modeofoperation", 'u', "1", OK, nullptr, "78 01 01 10"},
        {RFT, nullptr, "78 01 01 10", "rsp_modeofoperation", 'u', "2", OK, nullptr, "78 02"},
        {"new_requestfiletransfer rsp_lengthformatidentifier=1", nullptr, nullptr, "rsp_modeofoperation", 'u', "5",
         OK, nullptr, "78 05 01 00 00 00 00"},
        {RFT, nullptr, "78 05 01 00 00 00 00", "rsp_filesizeordirinfoparameterlength", 'u', "2", OK, nullptr,
         "78 05 01 00 00 00 02 00 00"},
        {RFT, nullptr, "78 05 01 00 00 00 02 00 00", "rsp_filesizeuncompressedordirinfolength", 'u', "0x0A0B", OK,
         nullptr, "78 05 01 00 00 00 02 0A 0B"},
        {RFT, nullptr, RSP3_SIZED, "rsp_filesizecompressed", 'B', "00 00 10", OK, nullptr, nullptr},
    };
    runUdsCases(cases);
}

// Byte strings too long for the field that counts them are refused with
// -100099 and leave both messages byte for byte; a path of 65535 bytes is
// still taken.
TEST(UdsProperties, OverlongByteStringsAreRefused)
{
    StandAloneProtocol p(kestrix::ChannelCAN);
    KXC_HANDLE s = p.create("new_requestfiletransfer=f");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(setBytes(s, "req_data", hexBytes(ABIN2)), OK);
    ASSERT_EQ(setBytes(s, "rsp_data", hexBytes(RSP3)), OK);
    struct Case { const char* key; size_t length; };
    const Case refused[] = {
        {"req_filepathandname", 65536},  {"req_filesizeuncompressed", 256}, {"req_filesizecompressed", 256},
        {"rsp_maxnumberofblocklength", 256}, {"rsp_filesizeuncompressedordirinfolength", 65536},
        {"rsp_filesizecompressed", 65536},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(setBytes(s, c.key, Bytes(c.length, 0x5A)), FAILED) << c.key;
        EXPECT_EQ(hexText(getBytes(s, "req_data").value), normalHex(ABIN2)) << c.key;
        EXPECT_EQ(hexText(getBytes(s, "rsp_data").value), normalHex(RSP3)) << c.key;
    }
    EXPECT_EQ(setBytes(s, "req_filepathandname", Bytes(65535, 'a')), OK);
    EXPECT_EQ(getU(s, "req_filepathandnamelength").value, 65535u);
    EXPECT_EQ(getBytes(s, "req_filepathandname", 70000).value.size(), 65535u);
}

// Each class's own names in byte order, then the levels every service has.
TEST(UdsProperties, ListingOfEveryClass)
{
    StandAloneProtocol p(kestrix::ChannelCAN);
    KXC_HANDLE plain = p.create("new_service=plain");
    ASSERT_NE(plain, nullptr);
    const std::string base = listing(plain, "property");
    ASSERT_NE(base.find("req_data "), std::string::npos);
    ASSERT_NE(base.find("negative_response_code "), std::string::npos);
    struct Case { const char* create; const char* own; };
    const Case cases[] = {
        {"new_diagnosticsessioncontrol", "req_subfunction rsp_p2 rsp_p2* rsp_sessionparameterrecord rsp_subfunction "},
        {"new_ecureset", "req_subfunction rsp_powerdowntime rsp_subfunction "},
        {"new_testerpresent", "cycle_time req_subfunction rsp_subfunction "},
        {"new_accesstimingparameter",
         "req_subfunction req_timingparameterrequestrecord rsp_subfunction rsp_timingparameterresponserecord "},
        {"new_communicationcontrol",
         "req_communicationtype req_nodeidentificationnumber req_subfunction rsp_subfunction "},
        {"new_linkcontrol", "req_linkcontrolmodeidentifier req_linkrecord req_subfunction rsp_subfunction "},
        {"new_controldtcsetting", "req_dtcsettingcontroloptionrecord req_subfunction rsp_subfunction "},
        {"new_responseonevent", ""},
        {"new_routinecontrol",
         "req_routinecontroloptionrecord req_routineidentifier req_subfunction rsp_routineidentifier "
         "rsp_routineinfo rsp_routinestatusrecord rsp_subfunction "},
        {"new_inputoutputcontrolbyidentifier",
         "req_controloptionrecord req_dataidentifier rsp_controlstatusrecord rsp_dataidentifier "},
        {"new_readdatabyidentifier", "req_dataidentifier rsp_dataidentifier rsp_datarecord "},
        {"new_writedatabyidentifier", "req_dataidentifier req_datarecord rsp_dataidentifier "},
        {"new_readscalingdatabyidentifier",
         "req_dataidentifier rsp_dataidentifier rsp_scalingbyte rsp_scalingbyteextension "},
        {"new_readdatabyperiodicidentifier", ""},
        {"new_dynamicallydefinedataidentifier", ""},
        {"new_securityaccess",
         "req_securityaccessdatarecord req_securitykey req_subfunction rsp_securityseed rsp_subfunction "},
        {"new_secureddatatransmission", "req_securitydatarequestrecord rsp_securitydataresponserecord "},
        {"new_readdtcinformation",
         "req_dtcextdatarecordnumber req_dtcmaskrecord req_dtcseveritymaskrecord req_dtcsnapshotrecordnumber "
         "req_dtcstatusmask req_dtcstoreddatarecordnumber req_functionalgroupidentifier req_memoryselection "
         "req_subfunction rsp_dtcandseverityrecords rsp_dtcandstatusrecord rsp_dtcandstatusrecords rsp_dtccount "
         "rsp_dtcextdatarecordnumber rsp_dtcextdatarecords rsp_dtcfaultdetectioncounterrecord "
         "rsp_dtcformatidentifier rsp_dtcrecords rsp_dtcseverityavailabilitymask rsp_dtcsnapshotrecords "
         "rsp_dtcstatusavailabilitymask rsp_dtcstoreddatarecords rsp_functionalgroupidentifier "
         "rsp_memoryselection rsp_subfunction "},
        {"new_cleardiagnosticinfromation", "req_groupofdtc "},
        {"new_readmemorybyaddress",
         "req_addressandlengthformatidentifier req_memmoryaddress req_memoryaddress req_memorysize "
         "rsp_datarecord "},
        {"new_writememorybyaddress",
         "req_addressandlengthformatidentifier req_datarecord req_memmoryaddress req_memoryaddress req_memorysize "
         "rsp_addressandlengthformatidentifier rsp_memmoryaddress rsp_memoryaddress rsp_memorysize "},
        {"new_requestdownload",
         "req_addressandlengthformatidentifier req_dataformatidentifier req_memmoryaddress req_memoryaddress "
         "req_memorysize rsp_lengthformatidentifier rsp_maxnumberofblocklength "},
        {"new_requestupload",
         "req_addressandlengthformatidentifier req_dataformatidentifier req_memmoryaddress req_memoryaddress "
         "req_memorysize rsp_lengthformatidentifier rsp_maxnumberofblocklength "},
        {"new_transferdata",
         "req_blocksequencecounter req_transferrequestparameterrecord rsp_blocksequencecounter "
         "rsp_transferresponseparameterrecord "},
        {"new_requesttransferexit", "req_transferrequestparameterrecord rsp_transferresponseparameterrecord "},
        {"new_requestfiletransfer",
         "req_dataformatidentifier req_filepathandname req_filepathandnamelength req_filesizecompressed "
         "req_filesizeparameterlength req_filesizeuncompressed req_modeofoperation rsp_dataformatidentifier "
         "rsp_filesizecompressed rsp_filesizeordirinfoparameterlength rsp_filesizeuncompressedordirinfolength "
         "rsp_lengthformatidentifier rsp_maxnumberofblocklength rsp_modeofoperation "},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = std::string(c.create) + "=l" + std::to_string(index++);
        KXC_HANDLE s = p.create(path.c_str());
        ASSERT_NE(s, nullptr) << c.create;
        EXPECT_EQ(listing(s, "property"), c.own + base) << c.create;
    }
}

} // namespace
