// The context menus of the program's game screen read and open its real windows: the
// friend window's lists and the team roster decide the entries, and the codes open the
// private chat and the player search.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/serverfixture.h"
#include "gamescreen/contextmenus.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "ui/popupmenu.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "world/person.h"

namespace {

bool HasEntry(const PopupMenu& m, const char* text) {
    for (int i = 0; i < m.Count(); ++i)
        if (std::string(m.Text(i)) == text) return true;
    return false;
}

using ChatMenuWindowsTest = ProgramWithServer;

TEST_F(ChatMenuWindowsTest, MenusReadAndOpenTheRealWindows) {
    GameScreen& g = *screen;
    g_HeroData->heroNumber = 1;
    TeamRoster* roster = &g.roster;
    roster->memberId[0] = 1;
    roster->memberId[1] = 77;
    std::snprintf(roster->name[1], sizeof roster->name[1], "%s", "队友");
    FriendWnd* friends = g.windows.Find<FriendWnd>();
    ASSERT_NE(friends, nullptr);
    BlacklistEntry bad;
    bad.id = 88;
    g.stores.contacts.blacklist.push_back(bad);

    ContextMenus& menus = g.Menus();
    menus.ShowChatNameMenu(88);
    const PopupMenu& names = menus.Menu(ContextMenuKind::kChatName);
    EXPECT_FALSE(HasEntry(names, "列入黑名单"));
    EXPECT_TRUE(HasEntry(names, "邀请加入队伍"));
    menus.ShowChatNameMenu(77);
    EXPECT_TRUE(HasEntry(names, "列入黑名单"));
    EXPECT_FALSE(HasEntry(names, "邀请加入队伍"));
    // The own character leads: the member menu starts with the leader's entries.
    menus.ShowMemberMenu(77);
    EXPECT_STREQ(menus.Menu(ContextMenuKind::kMember).Text(0), "提升队长");

    menus.memberId = 77;
    std::snprintf(menus.memberName, sizeof menus.memberName, "%s", roster->name[1]);
    menus.Run(50);
    ChatWnd* chat = g.windows.Find<ChatWnd>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->partnerId, 77);
    EXPECT_STREQ(chat->Title(), "与队友聊天中");
    EXPECT_TRUE(chat->IsVisible());

    menus.Run(40);
    FindWnd* find = g.windows.Find<FindWnd>();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->mode, FindWnd::kInvite);
    EXPECT_TRUE(find->IsVisible());
}

}  // namespace
