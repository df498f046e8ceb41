/* Scanner of LDF text: one start condition per section and nesting level,
   keywords recognised only inside the section where they belong. */

%option c++ prefix="ldf"
%option noyywrap case-insensitive stack nodefault never-interactive 8bit
%option noyy_top_state full

%top{
#include "ldf/ParseLDF.h"
#include "ldf/LdfParser.hpp"
}

%{
// A fatal scanner error (a failing input stream, exhausted memory) must not
// end the host process: it leaves the scanner as an exception that the
// token function turns into a failed parse.
#define YY_FATAL_ERROR(msg) throw ldf::ScannerFatalError(msg)

namespace {

// Line feeds are counted by the rules that can match them, rather than by
// the generated scanner going over every match again.
int lineFeeds(const char* text, int length)
{
    int count = 0;
    for (int i = 0; i < length; ++i)
        count += text[i] == '\n';
    return count;
}

// The start condition that "{" enters in each condition; -1 keeps it.
constexpr int openTarget[] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, /* 9 */ 10, /* 10 */ 11, -1, -1, /* 13 */ 14, /* 14 */ 15, -1,
    /* 16 */ 17, /* 17 */ 18, -1, -1, -1, -1, -1, -1, /* 24 */ 25, /* 25 */ 27, -1, /* 27 */ 26, -1, -1, -1,
};

// The start condition that "}" leads to from each condition.
constexpr int closeTarget[] = {
    /* 0 */ 0, /* 1 */ 0, /* 2 */ 0, /* 3 */ 0, /* 4 */ 3, /* 5 */ 4, /* 6 */ 0, /* 7 */ 6, /* 8 */ 7,
    /* 9 */ 0, /* 10 */ 0, /* 11 */ 10, /* 12 */ 0, /* 13 */ 0, /* 14 */ 0, /* 15 */ 14, /* 16 */ 0,
    /* 17 */ 0, /* 18 */ 17, /* 19 */ 0, /* 20 */ 0, /* 21 */ 0, /* 22 */ 21, /* 23 */ 21, /* 24 */ 0,
    /* 25 */ 0, /* 26 */ 27, /* 27 */ 25, /* 28 */ 0, /* 29 */ 28, /* 30 */ 0,
};

} // namespace
%}

%x SC_COMMENT SC_NODES SC_NODE_ATTRIBUTES SC_NODE_ATTRIBUTE SC_CONFIGURABLE_FRAMES
%x SC_COMPOSITE SC_CONFIGURATION SC_COMPOSITE_NODE SC_SIGNALS_HEAD SC_SIGNALS
%x SC_INIT_VALUE_ARRAY SC_DIAGNOSTIC_SIGNALS SC_SIGNAL_GROUPS_HEAD SC_SIGNAL_GROUPS
%x SC_SIGNAL_GROUP SC_FRAMES_HEAD SC_FRAMES SC_FRAME_SIGNALS SC_SPORADIC_FRAMES
%x SC_EVENT_TRIGGERED_FRAMES SC_DIAGNOSTIC_FRAMES SC_MASTER_REQ SC_SLAVE_RESP
%x SC_SCHEDULE_TABLES_HEAD SC_SCHEDULE_TABLES SC_COMMAND_ARGUMENTS SC_SCHEDULE_TABLE
%x SC_SIGNAL_ENCODING_TYPES SC_SIGNAL_ENCODING_TYPE SC_SIGNAL_REPRESENTATION

NAME        [a-z0-9_]+
EXPONENT    e[+-]?[0-9]+

%%

<INITIAL>{
"NODE_CAPABILITY_FILE"      return TOK_NODE_CAPABILITY_FILE;
"LIN_description_file"      return TOK_LIN_DESCRIPTION_FILE;
"LIN_protocol_version"      return TOK_LIN_PROTOCOL_VERSION;
"LIN_language_version"      return TOK_LIN_LANGUAGE_VERSION;
"LIN_speed"                 return TOK_LIN_SPEED;
"LDF_file_revision"         return TOK_LDF_FILE_REVISION;
"LIN_sig_byte_order_big_endian"     return TOK_LIN_SIG_BYTE_ORDER_BIG_ENDIAN;
"LIN_sig_byte_order_little_endian"  return TOK_LIN_SIG_BYTE_ORDER_LITTLE_ENDIAN;
 /* A number written against its unit ("19kbps") is the number and the unit. */
[+-]?[0-9]+/"kbps"          return TOK_DECIMAL_INTEGER;
"kbps"                      return TOK_KBPS;
"Channel_name"              return TOK_CHANNEL_NAME;
"Nodes"                     { BEGIN(SC_NODES); return TOK_NODES; }
"composite"                 { BEGIN(SC_COMPOSITE); return TOK_COMPOSITE; }
"Diagnostic_addresses"      return TOK_DIAGNOSTIC_ADDRESSES;
"Signals"                   { BEGIN(SC_SIGNALS_HEAD); return TOK_SIGNALS; }
"Diagnostic_signals"        { BEGIN(SC_DIAGNOSTIC_SIGNALS); return TOK_DIAGNOSTIC_SIGNALS; }
"dynamic_frames"            return TOK_DYNAMIC_FRAMES;
"Frames"                    { BEGIN(SC_FRAMES_HEAD); return TOK_FRAMES; }
"Event_triggered_frames"    { BEGIN(SC_EVENT_TRIGGERED_FRAMES); return TOK_EVENT_TRIGGERED_FRAMES; }
"Diagnostic_frames"         { BEGIN(SC_DIAGNOSTIC_FRAMES); return TOK_DIAGNOSTIC_FRAMES; }
"Sporadic_frames"           { BEGIN(SC_SPORADIC_FRAMES); return TOK_SPORADIC_FRAMES; }
"Node_attributes"           { BEGIN(SC_NODE_ATTRIBUTES); return TOK_NODE_ATTRIBUTES; }
"Schedule_tables"           { BEGIN(SC_SCHEDULE_TABLES_HEAD); return TOK_SCHEDULE_TABLES; }
"Signal_groups"             { BEGIN(SC_SIGNAL_GROUPS_HEAD); return TOK_SIGNAL_GROUPS; }
"Signal_encoding_types"     { BEGIN(SC_SIGNAL_ENCODING_TYPES); return TOK_SIGNAL_ENCODING_TYPES; }
"Signal_representation"     |
"signal_representations"    { BEGIN(SC_SIGNAL_REPRESENTATION); return TOK_SIGNAL_REPRESENTATION; }
}

<SC_NODES>{
"Master"                    return TOK_MASTER;
"Slaves"                    return TOK_SLAVES;
"bits"                      return TOK_BITS;
[+-]?[0-9]+/"bits"          return TOK_DECIMAL_INTEGER;
}

<SC_NODES,SC_NODE_ATTRIBUTE>"%"     return TOK_PERCENT;

<SC_NODE_ATTRIBUTE>{
"LIN_protocol"              return TOK_LIN_PROTOCOL;
"configured_NAD"            return TOK_CONFIGURED_NAD;
"initial_NAD"               return TOK_INITIAL_NAD;
"product_id"                return TOK_PRODUCT_ID;
"response_error"            return TOK_RESPONSE_ERROR;
"fault_state_signals"       return TOK_FAULT_STATE_SIGNALS;
"P2_min"                    return TOK_P2_MIN;
"ST_min"                    return TOK_ST_MIN;
"N_As_timeout"              return TOK_N_AS_TIMEOUT;
"N_Cr_timeout"              return TOK_N_CR_TIMEOUT;
"configurable_frames"       { BEGIN(SC_CONFIGURABLE_FRAMES); return TOK_CONFIGURABLE_FRAMES; }
}

<SC_COMPOSITE>"configuration"   return TOK_CONFIGURATION;

<SC_DIAGNOSTIC_FRAMES>{
"MasterReq"                 { BEGIN(SC_MASTER_REQ); return TOK_MASTERREQ; }
"SlaveResp"                 { BEGIN(SC_SLAVE_RESP); return TOK_SLAVERESP; }
}

<SC_SCHEDULE_TABLE>{
"MasterReq"                 return TOK_MASTERREQ;
"SlaveResp"                 return TOK_SLAVERESP;
"AssignFrameId"             return TOK_ASSIGN_FRAME_ID;
"UnassignFrameId"           return TOK_UNASSIGN_FRAME_ID;
"AssignNAD"                 return TOK_ASSIGN_NAD;
"FreeFormat"                return TOK_FREE_FORMAT;
"AssignFrameIdRange"        return TOK_ASSIGN_FRAME_ID_RANGE;
"ConditionalChangeNAD"      return TOK_CONDITIONAL_CHANGE_NAD;
"DataDump"                  return TOK_DATA_DUMP;
"SaveConfiguration"         return TOK_SAVE_CONFIGURATION;
"delay"                     return TOK_DELAY;
}

<INITIAL,SC_NODES,SC_NODE_ATTRIBUTE,SC_SCHEDULE_TABLE>{
"ms"                        return TOK_MS;
[+-]?[0-9]+/"ms"            return TOK_DECIMAL_INTEGER;
}

<SC_SIGNALS,SC_DIAGNOSTIC_SIGNALS,SC_FRAME_SIGNALS,SC_MASTER_REQ>"MasterReqB"[0-7] {
                                return TOK_MASTERREQB0 + (yytext[10] - '0'); }
<SC_SIGNALS,SC_DIAGNOSTIC_SIGNALS,SC_FRAME_SIGNALS,SC_SLAVE_RESP>"SlaveRespB"[0-7] {
                                return TOK_SLAVERESPB0 + (yytext[10] - '0'); }

<SC_SIGNAL_ENCODING_TYPE>{
"logical_value"             return TOK_LOGICAL_VALUE;
"physical_value"            return TOK_PHYSICAL_VALUE;
"bcd_value"                 return TOK_BCD_VALUE;
"ascii_value"               return TOK_ASCII_VALUE;
}

 /* Name rules: a name (digits and hex texts included) that enters the next level. */
<SC_NODE_ATTRIBUTES>{NAME}          { BEGIN(SC_NODE_ATTRIBUTE); return TOK_IDENTIFIER; }
<SC_COMPOSITE>{NAME}                { BEGIN(SC_CONFIGURATION); return TOK_IDENTIFIER; }
<SC_CONFIGURATION>{NAME}            { BEGIN(SC_COMPOSITE_NODE); return TOK_IDENTIFIER; }
<SC_SIGNAL_ENCODING_TYPES>{NAME}    { BEGIN(SC_SIGNAL_ENCODING_TYPE); return TOK_IDENTIFIER; }

<SC_COMMENT>{
"*/"                        yy_pop_state();
[^*\n]+                     ;
"*"                         ;
\n                          ++yylineno;
}

<INITIAL,SC_NODES,SC_NODE_ATTRIBUTES,SC_NODE_ATTRIBUTE,SC_CONFIGURABLE_FRAMES,SC_COMPOSITE,SC_CONFIGURATION,SC_COMPOSITE_NODE,SC_SIGNALS_HEAD,SC_SIGNALS,SC_INIT_VALUE_ARRAY,SC_DIAGNOSTIC_SIGNALS,SC_SIGNAL_GROUPS_HEAD,SC_SIGNAL_GROUPS,SC_SIGNAL_GROUP,SC_FRAMES_HEAD,SC_FRAMES,SC_FRAME_SIGNALS,SC_SPORADIC_FRAMES,SC_EVENT_TRIGGERED_FRAMES,SC_DIAGNOSTIC_FRAMES,SC_MASTER_REQ,SC_SLAVE_RESP,SC_SCHEDULE_TABLES_HEAD,SC_SCHEDULE_TABLES,SC_COMMAND_ARGUMENTS,SC_SCHEDULE_TABLE,SC_SIGNAL_ENCODING_TYPES,SC_SIGNAL_ENCODING_TYPE,SC_SIGNAL_REPRESENTATION>{
"/*"                        yy_push_state(SC_COMMENT);
"{"                         { if (openTarget[YY_START] >= 0) BEGIN(openTarget[YY_START]); return '{'; }
"}"                         { BEGIN(closeTarget[YY_START]); return '}'; }
"//".*                      ;
\"[^\"]*\"                  { yylineno += lineFeeds(yytext, yyleng); return TOK_CHAR_STRING; }
[ \t\r]+                    ;
[ \t\r]*\n[ \t\r]*           ++yylineno;
-?([0-9]+"."[0-9]*|"."[0-9]+){EXPONENT}?    return TOK_FLOATING_POINT;
-?[0-9]+{EXPONENT}          return TOK_FLOATING_POINT;
[+-]?[0-9]+                 return TOK_DECIMAL_INTEGER;
0x[0-9a-f]+                 return TOK_HEX_INTEGER;
{NAME}                      return TOK_IDENTIFIER;
[,:;=]                      return yytext[0];
.                           return TOK_UNEXPECTED_CHARACTERS;
}

%%
