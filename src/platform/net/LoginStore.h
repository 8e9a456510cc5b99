#pragma once
// Logins ("user:password") of the servers of tile URLs, kept apart from the profile and from work files:
// in a file only the user can read and write (mode 0600) in the user's config folder. Texts are kept as
// given (CP932).
#include <memory>
#include <string>

namespace vn {

class LoginStore {
 public:
  virtual ~LoginStore() = default;
  // The login kept for a server (the host of a URL, with its port when it names one); empty for none.
  virtual std::string Get(const std::string& server) = 0;
  // Keeps a login for a server (an empty login removes it); false when it could not be kept.
  virtual bool Put(const std::string& server, const std::string& login) = 0;
};

// A store in the file at `path` (UTF-8); the file and its folder are made when the first login is kept.
std::unique_ptr<LoginStore> MakeFileLoginStore(const std::string& path);

// "VeldeNokaPlus.logins" beside the profile.
std::string DefaultLoginFilePath();

// The program's store, the file at the default path unless another was set.
LoginStore& GetLoginStore();
// Replaces the program's store (null: the default again); returns the previous one.
std::unique_ptr<LoginStore> SetLoginStore(std::unique_ptr<LoginStore> store);

}  // namespace vn
