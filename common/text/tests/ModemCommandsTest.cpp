#include <gtest/gtest.h>

#include "common/text/ModemCommands.h"

namespace {

// The command texts a modem's settings hold and what is kept of them: the line without its secret
// arguments, and the stored line with those taken back from the whole command.
TEST(ModemCommands, SecretArgumentsLeaveTheLineAndComeBackByCommand) {
  struct Case {
    const char16_t* line;
    const char16_t* without;
  } const cases[] = {
      {u"AT+CPIN=1234", u"AT+CPIN="},
      {u"at+cpin=\"98765\"", u"at+cpin="},
      {u"AT+CPIN?", u"AT+CPIN?"},  // a question carries no PIN
      {u"ATZ", u"ATZ"},
      {u"AT+CPIN2=\"4321\";+CFUN=1", u"AT+CPIN2=;+CFUN=1"},
      // A ";" inside quotes belongs to the argument; the commands after it stay.
      {u"AT&FE0+CGDCONT=1,\"IP\",\"apn\";+CGAUTH=1,2,\"u\",\"p;w6\";+CFUN=1", u"AT&FE0+CGDCONT=1,\"IP\",\"apn\";+CGAUTH=;+CFUN=1"},
      {u"AT+CPIN=\"1111\";+CLCK=\"SC\",1,\"2222\";+CPIN=\"3333\"", u"AT+CPIN=;+CLCK=;+CPIN="},
      {u"AT+COPS=\"+CPIN=1\"", u"AT+COPS=\"+CPIN=1\""},  // inside quotes: a text, not a command
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.line).ToUtf8());
    EXPECT_EQ(WithoutModemSecrets(c.line), CString(c.without));
    EXPECT_EQ(HasModemSecrets(c.line), CString(c.line) != CString(c.without));
    EXPECT_EQ(WithModemSecretsOf(c.without, c.line), CString(c.line));
    EXPECT_FALSE(HasModemSecrets(c.without));
  }
  // A changed command takes the secrets of the commands it shares with the stored one, in order;
  // one it does not share gets none, and an argument the line holds stays its own.
  EXPECT_EQ(WithModemSecretsOf(u"AT+CFUN=1;+CPIN=", u"AT+CPIN=1234"), CString(u"AT+CFUN=1;+CPIN=1234"));
  EXPECT_EQ(WithModemSecretsOf(u"AT+CPIN=;+CLCK=", u"AT+CPIN=1234"), CString(u"AT+CPIN=1234;+CLCK="));
  EXPECT_EQ(WithModemSecretsOf(u"AT+CPIN=9999", u"AT+CPIN=1234"), CString(u"AT+CPIN=9999"));
  EXPECT_EQ(WithModemSecretsOf(u"AT+CPIN=;+CPIN=", u"AT+CPIN=1;+CPIN=2"), CString(u"AT+CPIN=1;+CPIN=2"));
}

}  // namespace
