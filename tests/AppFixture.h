// An application object on the headless backend, with its settings store and slot
// tables in a scratch folder and no board library (tests install their own).
#pragma once

#include <sys/stat.h>

#include "ScratchDir.h"
#include "app/KestrelApp.h"
#include "platform/headless/HeadlessPlatform.h"

class AppFixture {
public:
    AppFixture()
        : registry(dir.Path() + "/machine.reg", dir.Path() + "/user.reg"),
          slotTable(dir.Path() + "/slots"),
          app(CAppServices{platform, resources, registry, slotTable, board, nullptr}) {
        ::mkdir((dir.Path() + "/slots").c_str(), 0700);
    }

    ScratchDir dir;
    CHeadlessPlatform platform;
    CResources resources;
    CRegistry registry;
    CSlotTable slotTable;
    CBoardLibrary board;
    CKestrelApp app;
};
