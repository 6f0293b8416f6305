// FieldText.h — a label that shows a field of another object's component, found by name every
// frame (so it follows the persistent inventory across scenes): the bought shots beside the fire
// button, the stock in the shop. Read through the reflection table; no game type is named here.
#pragma once

#include <string>  // Required for: std::string

#include "platform/core/NameLookup.h"
#include "platform/core/Registry.h"

namespace mv {

class FieldText final : public Component {
 public:
  std::string source;  ///< name of the object that carries the component
  std::string field;   ///< "Component.field"
  std::string prefix;  ///< written before the value
  std::string suffix;  ///< written after it

  void awake() override;
  void update() override;

  static void describe(TypeBuilder<FieldText>& t);

 private:
  const TypeInfo* type_ = nullptr;
  const FieldInfo* info_ = nullptr;
  NameLookup<> source_;
  std::string shown_;
};

}  // namespace mv
