#pragma once
// An URL opener that opens nothing and keeps every address it was asked to open.
#include <string>
#include <vector>

#include "platform/DeviceServices.h"

class RecordingOpener : public Darts::IUrlOpener {
public:
    std::vector<std::string> opened;
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};
