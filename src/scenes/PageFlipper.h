#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class Button;
class GameObject;
class Text;

/// Shows one page of a panel at a time, with buttons to the previous and the next page that grey out at the
/// ends and a label such as "2 / 4". The page shown stays across openings of the panel.
class PageFlipper final : public ComponentT<PageFlipper> {
public:
    std::vector<Handle<GameObject>> pages;
    Handle<Text> pageLabel;
    Handle<Button> previousButton;
    Handle<Button> nextButton;

    /// Shows page `index` (from 0), kept within the pages.
    void ShowPage(int index);
    void NextPage() { ShowPage(current + 1); }
    void PreviousPage() { ShowPage(current - 1); }
    int currentPage() const { return current; }

private:
    int current = 0;
};
