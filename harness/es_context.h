#pragma once
// A GLES 2 context on an offscreen EGL surface (Mesa's surfaceless platform,
// no display needed), current once made, with the GL 1.1 layer loaded on it:
// 8 bits a colour and a 16-bit depth buffer, as HiddenGl has.
#include <string>

class EsContext {
public:
    EsContext(int width, int height);
    ~EsContext();
    EsContext(const EsContext&) = delete;
    EsContext& operator=(const EsContext&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};
