#pragma once
// The real QVDownLoad.so, loaded by its full path as a program loads it, with
// its entries typed as the library's header defines them.

#include <stdexcept>
#include <string>

#include "QVDownLoad/QVDownLoad.h"
#include "platform/system/DynamicLibrary.h"

namespace qv::test {

class DownLoadLibrary {
 public:
  static const DownLoadLibrary& Get() {
    static const DownLoadLibrary library;
    return library;
  }

  decltype(&CompareFileToDown) compare = nullptr;
  decltype(&QVDownLoadFileEx) download = nullptr;
  decltype(&UnZipFilesOrDir) unzip = nullptr;

 private:
  DownLoadLibrary() {
    if (!library_.Load(PQLR_QVDOWNLOAD_LIBRARY)) throw std::runtime_error(library_.LastError());
    compare = library_.Function<decltype(CompareFileToDown)>("CompareFileToDown");
    download = library_.Function<decltype(QVDownLoadFileEx)>("QVDownLoadFileEx");
    unzip = library_.Function<decltype(UnZipFilesOrDir)>("UnZipFilesOrDir");
    if (!compare || !download || !unzip) throw std::runtime_error("QVDownLoad.so lacks an entry");
  }
  DynamicLibrary library_;
};

}  // namespace qv::test
