/*
 * Edits the image list and emits changed() after every call, even when what came in was no array
 * and nothing was added.
 */
#include "customerdisplay/Customer.h"

namespace vorn::customerdisplay {

void Customer::clear() {
    images_.clear();
    Q_EMIT changed();
}

void Customer::addImages(const Json& list) {
    if (list.is_array())
        for (const auto& o : list)
            if (o.is_object() && o.contains("image") && o["image"].is_string()) images_.push_back(o["image"].get<std::string>());
    Q_EMIT changed();
}

}  // namespace vorn::customerdisplay
