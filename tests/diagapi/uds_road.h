/* The diagnostic road with named properties, written in C99 against the
   public header: run in-process by the diagnostic API tests, and as the
   program kx_uds_road against libkestrix.so. */
#ifndef KX_UDS_ROAD_H
#define KX_UDS_ROAD_H

#include "kestrix/kestrix.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called before and after each road (after: road + 100), so that the caller
   can prepare the ECU or note the time. May be NULL. */
typedef void (*KxUdsRoadStep)(int step, void* user);

/* Runs roads 1 to lastRoad on the CAN channel of an open connection; the
   ECU's server answers with the record, seed-and-key rule, DTCs and routines
   the tests configure. Prints each failed check to log; returns their count. */
int kxUdsRoad(KXC_HANDLE connection, int lastRoad, KxUdsRoadStep step, void* user, FILE* log);

/* What the ECU holds and what the road downloads, shared with the tests. */
#define KX_ROAD_RECORD "KX-ECU-0001"
#define KX_ROAD_DOWNLOAD_ADDRESS 0x200u
#define KX_ROAD_DOWNLOAD_SIZE 600u
#define KX_ROAD_FILE "logs/a.bin"
#define KX_ROAD_RESPONDER_RECORD_LENGTH 3
unsigned char kxRoadDownloadByte(unsigned index);

#ifdef __cplusplus
}
#endif

#endif
